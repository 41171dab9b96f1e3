#pragma once
// A push button the model may shut while it keeps the keyboard focus: the
// dice moving shut Roll and the hold toggles under the player's hand. Qt
// would hand a disabled widget's focus to the next stop of the Tab round, so
// the window keeps the button enabled to Qt and paints it as a disabled one,
// with no focus frame; the binder drops every press meanwhile.

#include <QPushButton>
#include <QStyleOptionButton>

class ShutButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    void setShut(bool shut)
    {
        if (shut_ == shut)
            return;
        shut_ = shut;
        update();
    }
    bool isShut() const { return shut_; }

protected:
    void initStyleOption(QStyleOptionButton* option) const override
    {
        QPushButton::initStyleOption(option);
        if (!shut_)
            return;
        option->state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver);
        option->palette.setCurrentColorGroup(QPalette::Disabled);
    }

private:
    bool shut_ = false;
};
