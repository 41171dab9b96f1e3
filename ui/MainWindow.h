#pragma once
// The game window: widgets built from the element table, the menu bar, and
// refresh(), which copies every model element onto its widget. The window
// decides nothing; InputBinder passes the player's presses to the model.

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class Form1;
class InputBinder;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Form1& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Makes every widget show what its model element holds. Signals stay
    // blocked meanwhile, so copying never reaches the model.
    void refresh();

    // The widget of a model element, by its objectName ("chkScore_3").
    QWidget* element(const QString& name) const { return elements_.value(name); }
    template <class T> T* element(const QString& name) const { return qobject_cast<T*>(element(name)); }

    // The widget that holds the elements; it is exactly the client area.
    QWidget* client() const { return centralWidget(); }

    void centreOnScreen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildElements(QWidget* client);
    void buildMenus();
    void focusFirstInTabOrder();
    void copyModel();
    void returnFocus(QWidget* before);

    Form1& form_;
    QHash<QString, QWidget*> elements_;
    InputBinder* binder_ = nullptr;
    bool shownOnce_ = false;
    QPointer<QWidget> parkedFocus_, focusMovedTo_;
};
