// The number edits with an up-down beside them that the designer's attribute and hole dialogs
// share, and the reading of their whole numbers.
#pragma once

class QLineEdit;
class QToolButton;
class QWidget;

// A whole number from an edit; an empty or blank edit is 0.
bool DesignEditNumber(const QLineEdit* edit, int* value);

// The edit in a box with an up-down that steps it within low..high; the buttons are named
// "<spinId>-up" and "<spinId>-down".
struct DesignSpin {
    QWidget* box;
    QToolButton* up;
};
DesignSpin MakeDesignSpin(QWidget* parent, QLineEdit* edit, int spinId, int low, int high);
