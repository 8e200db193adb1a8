#pragma once

namespace ferlo {

// From now on the toolkit's file dialogs start in, and remember, the folder kept in the signed-in
// user's settings ("file_dialog_folder"). UI thread.
void keep_dialog_folder_for_user();

// Back to a folder kept for the process only, once no user's window is left. UI thread.
void forget_dialog_folder_store();

}  // namespace ferlo
