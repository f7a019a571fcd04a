#pragma once
// What the plug-in commands need of the desktop, provided by the window's shell (GTK) and by
// fakes in the tests.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/support/error.hpp"

namespace korvel::app {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

struct DialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;  // a folder, or a file path to propose
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  // The chosen paths, or nothing when the trustee cancels. Called on the window's main thread;
  // `done` runs there once the dialog has closed.
  virtual void open(DialogOptions options, std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
  // The chosen path, already given the filter's extension where its name lacked it, and
  // confirmed by the trustee when it names an existing file; nothing when cancelled.
  virtual void save(DialogOptions options, std::function<void(std::optional<std::string>)> done) = 0;
};

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Ends the process with this status; does not return in the application.
  virtual void exit(int code) = 0;
};

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Shows the items (file:// URIs) selected in the desktop's file manager.
  virtual std::optional<ChainedError> show_items(const std::vector<std::string>& uris) = 0;
  // Opens a folder (file:// URI) with the desktop's default application for folders.
  virtual std::optional<ChainedError> open_folder(const std::string& uri) = 0;
};

// The file manager of a freedesktop session: org.freedesktop.FileManager1.ShowItems on the
// session bus, and the default handler of folders through GIO.
std::unique_ptr<FileManager> desktop_file_manager();

}  // namespace korvel::app
