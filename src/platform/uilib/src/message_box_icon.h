#pragma once

#include <QMessageBox>

namespace UiLib::detail {

// The Qt icon of one of MessageBoxW's MBI_ values (none for any other value).
QMessageBox::Icon message_box_icon(int icon);

// The work set with MessageBoxW::SetUnattendedWork, run by an unattended box before it answers.
void run_unattended_work();

}  // namespace UiLib::detail
