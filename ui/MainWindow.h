#pragma once
// The game window: widgets built from the element table, the menu bar, and
// refresh(), which copies every model element onto its widget and moves the
// focus where a screen reader should speak next. The window only reads the
// model; InputBinder, which the owner of both sets up, passes the player's
// presses to it.

#include "Scoring.h"

#include <QHash>
#include <QMainWindow>
#include <array>

class DieBoxWidget;
class Form1;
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

    // The widget that holds the elements; it is exactly the client area.
    QWidget* client() const { return centralWidget(); }

    // Holds the focus while the dice move: off the Tab round and nameless,
    // so a screen reader says nothing until the dice are shown.
    QWidget* quietFocus() const { return quiet_; }

    void centreOnScreen();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cell {
        QLabel* label = nullptr;
        QString role; // its accessible name when empty: "Chance score"
    };
    // Every widget refresh() writes, found once by name after building.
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
    };

    void buildElements(QWidget* client);
    void findWidgets();
    Cell cell(const QString& name) const;
    void buildMenus();
    void focusFirstInTabOrder();
    void copyModel();
    void copyDescriptions();
    void landAfterRoll();

    const Form1& form_;
    QHash<QString, QWidget*> elements_;
    QHash<QString, QString> roles_; // accessible names from the table
    Widgets w_;
    QWidget* quiet_ = nullptr;
    bool shownOnce_ = false;
    bool rollUnderway_ = false;
    int lastRollNumber_ = 0;
    int lastCommitted_ = 0; // rows scored in this game, as of the last refresh
};
