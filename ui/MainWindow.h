#pragma once
// The game window: widgets built from the element table, the menu bar, and
// refresh(), which copies every model element onto its widget and moves the
// focus where a screen reader should speak next. The window only reads the
// model; InputBinder, which the owner of both sets up, passes the player's
// presses to it.

#include "AccessibleText.h"
#include "Rules.h"
#include "Scoring.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>

class DieBoxWidget;
class Form1;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const Form1& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Makes every widget show what its model element holds. Signals stay
    // blocked meanwhile, so copying never reaches the model.
    void refresh();

    // The widget of a model element, by its objectName ("chkScore_3").
    QWidget* element(const QString& name) const { return elements_.value(name); }
    template <class T> T* element(const QString& name) const { return qobject_cast<T*>(element(name)); }

    struct Cell {
        QLabel* label = nullptr;
        QString role; // its accessible name when empty: "Chance score"
    };
    // Every widget refresh() writes and the binder reads, found once by name
    // after building, and the File menu's actions.
    struct Widgets {
        std::array<QPushButton*, CategoryCount> chkScore{};
        std::array<Cell, CategoryCount> lblScore{};
        QPushButton* chkBonusPentaro = nullptr;
        Cell lblTopSubScore, lblBonusScore, lblTopScore, lblBottomScore, lblTotalScore;
        QPushButton *cmdRoll = nullptr, *cmdSetScore = nullptr;
        std::array<QPushButton*, 6> chkHold{};  // 1 to 5
        std::array<DieBoxWidget*, 6> picDice{}; // 1 to 5
        QPlainTextEdit* txtHighName1 = nullptr;
        QLineEdit *txtHighName2 = nullptr, *txtHighScore = nullptr;
        QAction *mnuNew = nullptr, *mnuExit = nullptr;
    };
    const Widgets& widgets() const { return w_; }

    // The widget that holds the elements; it is exactly the client area.
    QWidget* client() const { return centralWidget(); }

    // Holds the focus while the dice move: off the Tab round and nameless,
    // so a screen reader says nothing until the dice are shown.
    QWidget* quietFocus() const { return quiet_; }

    // Takes the focus off w and brings it back, so that a screen reader
    // speaks w again with its news (a row just chosen says its score): the
    // holder takes it before the news is copied (false: w did not have it),
    // and it comes back to w after the hold. Where a changed description of
    // the focused control is heard (Qt 6.8 on), the focus stays and w's new
    // description goes out after the toggle's own state change instead.
    bool holdToSayAgain(QWidget* w);
    void sayAgain(QWidget* w);
    // A focus move waiting on the holder happens now: a key pressed meanwhile
    // acts from where the focus was going.
    bool landingPending() const { return landingPending_; }
    void landNow();

    void centreOnScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildElements(QWidget* client);
    void findWidgets();
    Cell cell(const QString& name) const;
    void buildMenus();
    void setUpFocus();
    void focusAtFirstShow();
    QWidget* firstInTabOrder() const;
    void focusFirstInTabOrder();
    enum class FocusMove { None, Hold, AfterRoll, ToRoll };
    FocusMove takeEvents();
    void copyModel();
    void copyRoll();
    void focusRollFirst();
    void describe(QWidget* w, const QString& text);
    void copyDescriptions();
    void holdQuiet();
    void landOn(QWidget* target, bool heldLongEnough);
    void cancelLanding();
    QWidget* afterRollTarget() const;
    QWidget* choiceWidget(SheetChoice choice) const;
    void focusMoved(QWidget* old, QWidget* now);

    const Form1& form_;
    QHash<QString, QWidget*> elements_;
    QHash<QString, QString> roles_; // accessible names from the table
    Widgets w_;
    QWidget* quiet_ = nullptr;
    bool shownOnce_ = false;

    // What the model said of the turn that ended, until the next one begins,
    // and what that turn's start has to say besides the totals.
    bool turnEnded_ = false;
    TurnChanges turnChanges_;
    QString news_;

    // The focus waiting on the holder: who had it, since when, and where it goes.
    QPointer<QWidget> returnee_, landing_;
    QElapsedTimer heldSince_;
    bool landingPending_ = false;
    QTimer* landTimer_ = nullptr;
    // What each control said as it last gained the focus, and since when it
    // has not had it: a screen reader may say that again for a while.
    struct Presented {
        QString description;
        QElapsedTimer left;
    };
    QHash<const QWidget*, Presented> presented_;
    qint64 stillHeardAs(const QWidget* w, const QString& now) const;
    QPointer<QWidget> heardInPlace_; // keeps its old description until sayAgain
    QWidget* greeter_ = nullptr;     // says how to play until the focus first leaves it
};
