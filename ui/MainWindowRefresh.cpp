// Copying the model onto the widgets: one direction, every element, every time.
#include "MainWindow.h"

#include "DieBoxWidget.h"
#include "Form1.h"
#include "Layout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }
QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
QString Indexed(const char* group, int i) { return QStringLiteral("%1_%2").arg(group).arg(i); }

void Copy(QPushButton* b, const ToggleButton& t)
{
    const QSignalBlocker quiet(b);
    b->setText(Text(t.Caption));
    b->setEnabled(t.Enabled);
    b->setVisible(t.Visible);
    b->setChecked(t.Value() != 0);
}

void Copy(QPushButton* b, const CommandButton& c)
{
    const QSignalBlocker quiet(b);
    b->setText(Text(c.Caption));
    b->setEnabled(c.Enabled);
    b->setVisible(c.Visible);
}

void Copy(QLabel* l, const Label& cell)
{
    const QSignalBlocker quiet(l);
    if (l->text() != Text(cell.Caption)) {
        l->setText(Text(cell.Caption));
        // The name says which cell it is; assistive tools read the score here.
        l->setAccessibleDescription(l->text());
    }
    const QColor fore = ToQColor(cell.ForeColor), back = ToQColor(cell.BackColor);
    QPalette p = l->palette();
    if (p.color(QPalette::WindowText) != fore || p.color(QPalette::Window) != back) {
        p.setColor(QPalette::WindowText, fore);
        p.setColor(QPalette::Window, back);
        l->setPalette(p);
    }
}

void CopyBox(QWidget* w, const TextBox& box)
{
    w->setVisible(box.Visible);
    const QRect r = PixelRect(box.Left, box.Top, box.Width, box.Height);
    if (w->geometry() != r)
        w->setGeometry(r);
}

void Copy(QLineEdit* line, const TextBox& box)
{
    const QSignalBlocker quiet(line);
    if (line->text() != Text(box.Text)) {
        line->setText(Text(box.Text));
        line->setCursorPosition(0); // show the start of the name, as a fresh box does
    }
    CopyBox(line, box);
}

void Copy(QPlainTextEdit* multi, const TextBox& box)
{
    const QSignalBlocker quiet(multi);
    if (multi->toPlainText() != Text(box.Text))
        multi->setPlainText(Text(box.Text));
    CopyBox(multi, box);
}

void Copy(DieBoxWidget* die, const PictureBox& pic)
{
    die->setFace(pic.Picture);
    die->setBackColor(ToQColor(pic.BackColor));
    const QString shows = pic.Picture >= 1 && pic.Picture <= 6 ? QStringLiteral("shows %1").arg(pic.Picture)
                                                                 : QStringLiteral("blank");
    if (die->accessibleDescription() != shows)
        die->setAccessibleDescription(shows);
}

} // namespace

void MainWindow::refresh()
{
    QWidget* focusBefore = QApplication::focusWidget();
    copyModel();
    returnFocus(focusBefore);
}

// Qt hands the focus on when the game disables the control that has it (Roll,
// while the dice move). It comes back once the control is enabled again,
// unless the player has put the focus somewhere else meanwhile: so Space,
// Space, Space rolls three times.
void MainWindow::returnFocus(QWidget* before)
{
    QWidget* now = QApplication::focusWidget();
    if (before && before != now && !before->isEnabled() && isAncestorOf(before)) {
        parkedFocus_ = before;
        focusMovedTo_ = now;
    } else if (parkedFocus_ && now != focusMovedTo_) {
        parkedFocus_ = nullptr; // the player moved on
    }
    if (parkedFocus_ && parkedFocus_->isEnabled() && parkedFocus_->isVisibleTo(this)) {
        parkedFocus_->setFocus(Qt::OtherFocusReason);
        parkedFocus_ = nullptr;
    }
}

void MainWindow::copyModel()
{
    Form1& f = form_;
    for (int i = 0; i <= 12; ++i) {
        Copy(element<QPushButton>(Indexed("chkScore", i)), f.chkScore(i));
        Copy(element<QLabel>(Indexed("lblScore", i)), f.lblScore(i));
    }
    Copy(element<QPushButton>("chkBonusPentaro"), f.chkBonusPentaro);
    Copy(element<QLabel>("lblTopSubScore"), f.lblTopSubScore);
    Copy(element<QLabel>("lblBonusScore"), f.lblBonusScore);
    Copy(element<QLabel>("lblTopScore"), f.lblTopScore);
    Copy(element<QLabel>("lblBottomScore"), f.lblBottomScore);
    Copy(element<QLabel>("lblTotalScore"), f.lblTotalScore);

    Copy(element<QPushButton>("cmdRoll"), f.cmdRoll);
    Copy(element<QPushButton>("cmdSetScore"), f.cmdSetScore);
    for (int k = 1; k <= 5; ++k) {
        Copy(element<QPushButton>(Indexed("chkHold", k)), f.chkHold(k));
        Copy(element<DieBoxWidget>(Indexed("picDice", k)), f.picDice(k));
    }

    Copy(element<QPlainTextEdit>("txtHighName1"), f.txtHighName1);
    Copy(element<QLineEdit>("txtHighName2"), f.txtHighName2);
    Copy(element<QLineEdit>("txtHighScore"), f.txtHighScore);
}
