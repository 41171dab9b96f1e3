#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pentaro");
    QWidget window;
    window.setWindowTitle("Pentaro");
    window.setFixedSize(358, 446);
    window.show();
    return app.exec();
}
