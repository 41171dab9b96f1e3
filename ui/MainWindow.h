#pragma once
// The game window: widgets built from the element table, the menu bar, and
// refresh(), which copies every model element onto its widget and hands the
// model's events to the Announcer. The focus stays where the player put it;
// only when the model shuts that control does the window move it, to where
// the player acts next. The window only reads the model; InputBinder, which
// the owner of both sets up, passes the player's presses to it.

#include "AccessibleText.h"
#include "Rules.h"
#include "Scoring.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <cstdint>

class Announcer;
class DieBoxWidget;
class Form1;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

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
    bool openInModel(const QWidget* w) const;
    QWidget* landingTarget() const;
    void landFocus();
    void copyModel();
    void copyRoll();
    QWidget* choiceWidget(SheetChoice choice) const;
    void focusMoved(QWidget* old, QWidget* now);

    const Form1& form_;
    QHash<QString, QWidget*> elements_;
    QHash<QString, QString> roles_; // accessible names from the table
    Widgets w_;
    Announcer* announcer_ = nullptr;
    bool shownOnce_ = false;
};
