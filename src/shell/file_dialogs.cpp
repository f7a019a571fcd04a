/*
 * Shows GTK's native file choosers without blocking and reports the outcome through the caller's
 * callback. A request's options and callback live in one heap object, which is released to the
 * response signal when the dialog is shown and taken back by the handler, which also drops the
 * dialog. Saving can go round again: when the extension added to the typed name hits an existing
 * file and the user declines to replace it, a new dialog opens with that same state.
 */
#include "src/shell/file_dialogs.hpp"

#include <filesystem>
#include <memory>

#include "src/plugins/plugins.hpp"

namespace korvel::shell {
namespace {

// One of the two callbacks is set: opened for an open or folder dialog, saved for a save. The
// other stays null and is not called.
struct Pending {
  app::DialogOptions options;
  std::function<void(std::optional<std::vector<std::string>>)> opened;
  std::function<void(std::optional<std::string>)> saved;
  GtkWindow* parent = nullptr;
};

void add_filters(GtkFileChooser* chooser, const std::vector<app::FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions) {
      // The extension "png" gives the pattern "*.png"; "*" is passed as it is, since "*.*" would
      // miss names without a dot.
      gtk_file_filter_add_pattern(gtk_filter, extension == "*" ? "*" : ("*." + extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

// A folder opens the dialog there; a file path opens its folder with the name proposed; a bare
// name is proposed in the dialog's default folder.
void apply_default_path(GtkFileChooser* chooser, const std::optional<std::string>& default_path, bool saving) {
  if (!default_path || default_path->empty()) return;
  const std::filesystem::path path(*default_path);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  // A relative path such as a/b.txt leaves the folder alone; a save still proposes b.txt, while an
  // open selects nothing.
  if (path.has_parent_path() && path.is_absolute()) gtk_file_chooser_set_current_folder(chooser, path.parent_path().c_str());
  if (saving) {
    gtk_file_chooser_set_current_name(chooser, path.filename().c_str());
  } else if (path.is_absolute() && std::filesystem::exists(path, ec)) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

GtkFileChooserNative* make_chooser(const Pending& pending, GtkFileChooserAction action, const char* title,
                                   const char* accept) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      pending.options.title ? pending.options.title->c_str() : title, pending.parent, action, accept, "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  add_filters(GTK_FILE_CHOOSER(chooser), pending.options.filters);
  apply_default_path(GTK_FILE_CHOOSER(chooser), pending.options.default_path, action == GTK_FILE_CHOOSER_ACTION_SAVE);
  return chooser;
}

// Blocks in a nested main loop until answered. Cancel is the default button, and closing the
// dialog counts as a refusal, since anything but Replace gives false.
bool confirm_replace(GtkWindow* parent, const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                             "A file named \xe2\x80\x9c%s\xe2\x80\x9d already exists. Do you want to replace it?",
                                             name.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Replace File");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  return response == GTK_RESPONSE_ACCEPT;
}

void show_save(std::unique_ptr<Pending> pending);

void on_save_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = file;
      g_free(file);
    }
  }
  g_object_unref(dialog);
  // No name, whether the dialog was cancelled or gave no local filename, ends the request with
  // nothing.
  if (!chosen) return pending->saved(std::nullopt);
  const std::string path = app::with_filter_extension(*chosen, pending->options.filters);
  std::error_code ec;
  // The chooser asked about the name as typed; a name that got its extension here is asked about now.
  if (path != *chosen && std::filesystem::exists(path, ec) && !confirm_replace(pending->parent, path)) {
    // After a refusal for /m/mix.wav the new dialog opens in /m with mix.wav proposed. Accepted
    // unchanged, that name already has its extension, so the chooser's own overwrite question
    // applies and this branch is skipped.
    pending->options.default_path = path;
    return show_save(std::move(pending));
  }
  pending->saved(path);
}

void show_save(std::unique_ptr<Pending> pending) {
  GtkFileChooserNative* chooser = make_chooser(*pending, GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", "_Save");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
  // Released only now, since make_chooser still reads the state; from here the response handler
  // owns it.
  g_signal_connect(chooser, "response", G_CALLBACK(on_save_response), pending.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void on_open_response(GtkNativeDialog* dialog, int response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  std::optional<std::vector<std::string>> paths;
  if (response == GTK_RESPONSE_ACCEPT) {
    // Set on acceptance before the names are read, so a cancelled dialog stays distinct from an
    // empty list.
    paths.emplace();
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = files; item != nullptr; item = item->next) {
      paths->emplace_back(static_cast<const char*>(item->data));
    }
    g_slist_free_full(files, g_free);
  }
  g_object_unref(dialog);
  pending->opened(std::move(paths));
}

}  // namespace

void GtkFileDialogs::open(app::DialogOptions options, std::function<void(std::optional<std::vector<std::string>>)> done) {
  // Before attach the window is null, and the dialog then has no parent.
  auto pending = std::make_unique<Pending>(Pending{std::move(options), std::move(done), nullptr, window_});
  const auto action = pending->options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* chooser = make_chooser(*pending, action, "Open File", "_Open");
  // A single choice takes the same way back, as a list of one.
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), pending->options.multiple);
  g_signal_connect(chooser, "response", G_CALLBACK(on_open_response), pending.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkFileDialogs::save(app::DialogOptions options, std::function<void(std::optional<std::string>)> done) {
  show_save(std::make_unique<Pending>(Pending{std::move(options), nullptr, std::move(done), window_}));
}

}  // namespace korvel::shell
