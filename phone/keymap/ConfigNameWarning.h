#pragma once

// The box both name dialogs show for a name already taken.
void showConfigNameTakenWarning();
