// What a screen reader hears of a button shown as a radio button (a dialog's radio button, a
// toolbar button whose command shows a radio mark): a radio button with its checked state and
// press action. Each kind says its own name.
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

class AfxRadioButtonAccessible : public QAccessibleWidget {
public:
    explicit AfxRadioButtonAccessible(QAbstractButton *b) : QAccessibleWidget(b, QAccessible::RadioButton) {}
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction() && widget()->isEnabled()) button()->click();
    }
};
