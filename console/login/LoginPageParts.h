#pragma once

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Steps the login pages share, so the pages look and behave alike.

// The page title with the back button on its left.
void setUpPageTitle(QLabel *title, QPushButton *backButton);
// The get-code button sits inside the right end of the code edit.
void placeGetCodeButton(QLineEdit *codeEdit, QPushButton *button, int spacing);

// True when the policy is agreed to, asking through confirm when the box is
// not ticked; a yes ticks the box and is remembered.
bool passAgreePolicy(QCheckBox *agreeBox, const std::function<bool()> &confirm);
// Remembers the box as the user left it.
void storeAgreePolicy(const QCheckBox *agreeBox);
