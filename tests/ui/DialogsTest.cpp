// The real message and input boxes: texts, titles, buttons, icons, answers.
#include "QtSeams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>
#include <functional>

namespace {

// A copy of what the box showed, taken while it was open, because the checks run after the box has
// closed. Fields a test does not fill keep their defaults; label is for the input box.
struct Seen {
    QString text, title, label;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Acts on the next modal box once it is up. Nothing here may fail: a failed
// check would leave the box open. The test checks what was seen afterwards.
void WhenModal(QObject* context, std::function<void(QWidget*)> act)
{
    // Must be started before the box is opened: the call that opens it blocks, and the timer then
    // fires from the box's own event loop. The lambda copies act, since this function has returned
    // by that time.
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            // Stopped before acting, so act runs once even if it lets further events through. The
            // timer is inside its own signal here, hence deleteLater() and not delete.
            poll->stop();
            poll->deleteLater();
            act(box);
        }
    });
    poll->start(10);
}

Seen Look(QMessageBox* box)
{
    Seen s{box->text(), box->windowTitle(), {}, box->icon(), {}};
    // The & marking a shortcut letter is removed and the texts are sorted, because platforms
    // differ in both shortcuts and button order. Expected lists must be sorted as well: "No"
    // before "Yes".
    for (QAbstractButton* b : box->buttons())
        s.buttons << b->text().remove('&');
    s.buttons.sort();
    return s;
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other tests. The name is what a message box without a title is expected to
    // show as its title.
    void initTestCase() { QApplication::setApplicationName("Pentaro"); }
    void messageBoxes_data();
    void messageBoxes();
    void inputBox_data();
    void inputBox();
    void windowIsRefreshedBeforeABoxOpens();
};

// Enum values travel as int so that the columns need no registered types. An empty title stands
// for no title at all, and the Escape row expects the same answer as pressing No.
void DialogsTest::messageBoxes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("press"); // a standard button, or 0 for Escape
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer");
    const int ok = int(MsgBoxStyle::OkOnly), yesNo = int(MsgBoxStyle::YesNoQuestion);
    const int warn = int(MsgBoxStyle::OkExclamation);
    QTest::newRow("game over, no title") << ok << "" << int(QMessageBox::Ok) << int(QMessageBox::NoIcon)
                                         << QStringList{"OK"} << AnswerOk;
    QTest::newRow("play again: Yes") << yesNo << "Pentaro" << int(QMessageBox::Yes) << int(QMessageBox::Question)
                                     << QStringList{"No", "Yes"} << AnswerYes;
    QTest::newRow("play again: No") << yesNo << "Pentaro" << int(QMessageBox::No) << int(QMessageBox::Question)
                                    << QStringList{"No", "Yes"} << AnswerNo;
    QTest::newRow("play again: Escape") << yesNo << "Pentaro" << 0 << int(QMessageBox::Question)
                                        << QStringList{"No", "Yes"} << AnswerNo;
    QTest::newRow("save failed") << warn << "HIGH SCORE" << int(QMessageBox::Ok) << int(QMessageBox::Warning)
                                 << QStringList{"OK"} << AnswerOk;
}

void DialogsTest::messageBoxes()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(int, press);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);
    QtDialogs dialogs;
    Seen seen;
    // Capturing by reference works because MsgBox does not return until the box is closed, so the
    // locals outlive the callback.
    WhenModal(this, [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // An unexpected box is closed so that the test goes on. seen then stays empty and the
        // comparisons below report the failure.
        if (!box) {
            w->close();
            return;
        }
        seen = Look(box);
        if (press == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(QMessageBox::StandardButton(press))->click();
    });
    // Turns the empty column into nullopt, the case where the title must fall back to the
    // application name checked further down.
    const std::optional<std::string> t = title.isEmpty() ? std::nullopt : std::optional(title.toStdString());
    const int got = dialogs.MsgBox("Game over, you have 212 points!", MsgBoxStyle(style), t);
    QCOMPARE(got, answer);
    QCOMPARE(seen.text, QString("Game over, you have 212 points!"));
    QCOMPARE(seen.title, title.isEmpty() ? QString("Pentaro") : title);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.buttons, buttons);
}

// An empty typed text means the field is left alone, so accepting must return the offered "Bob".
// The cancelled row types "Ann" first, to show that a rejected entry comes back as an empty string
// and not as the typed text.
void DialogsTest::inputBox_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("a new name") << true << "Ann, the Bold"
                                << "Ann, the Bold";
    QTest::newRow("the holder's name unchanged") << true << ""
                                                 << "Bob";
    QTest::newRow("cancelled") << false << "Ann"
                               << "";
}

void DialogsTest::inputBox()
{
    QFETCH(bool, accept);
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QtDialogs dialogs;
    Seen seen;
    WhenModal(this, [&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        if (!dialog) {
            w->close();
            return;
        }
        seen.title = dialog->windowTitle();
        seen.label = dialog->labelText();
        // Read before anything is typed, so it holds the default the dialog offered.
        seen.text = dialog->textValue();
        if (!typed.isEmpty())
            dialog->setTextValue(typed);
        accept ? dialog->accept() : dialog->reject();
    });
    const std::string got = dialogs.InputBox("NEW HIGH SCORE! Input Name:", "HIGH SCORE", "Bob");
    QCOMPARE(QString::fromStdString(got), answer);
    QCOMPARE(seen.label, QString("NEW HIGH SCORE! Input Name:"));
    QCOMPARE(seen.title, QString("HIGH SCORE"));
    QCOMPARE(seen.text, QString("Bob"));
}

// The label stands in for the game window and modelTotal for the game's state. Nothing in the test
// copies one to the other except the callback given to attach, so the label can read 212 behind
// the box just when MsgBox ran that callback first.
void DialogsTest::windowIsRefreshedBeforeABoxOpens()
{
    QWidget window;
    QLabel total(&window);
    QString modelTotal = "0";
    QtDialogs dialogs;
    dialogs.attach(&window, [&] { total.setText(modelTotal); });
    window.show();

    QString behindTheBox;
    WhenModal(this, [&](QWidget* box) {
        // Noted while the box is still open; a refresh made after it closed would come too late to
        // be seen here.
        behindTheBox = total.text();
        box->close();
    });
    modelTotal = "212"; // the last Set Score changed the model, not yet the window
    dialogs.MsgBox("Game over, you have 212 points!", MsgBoxStyle::OkOnly, std::nullopt);
    QCOMPARE(behindTheBox, QString("212"));
}

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
