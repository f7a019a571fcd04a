/*
 * Asks the desktop's file manager over the D-Bus session bus to show items, or hands a folder's
 * URI to its default application. Both methods return nothing on success and an error with added
 * context on failure.
 */
#include <gio/gio.h>

#include "src/plugins/services.hpp"

namespace korvel::app {
namespace {

// Frees the GError it is given, so the caller must not use the pointer afterwards.
ChainedError take_error(GError* error) {
  ChainedError chained(error != nullptr ? error->message : "unknown error");
  if (error != nullptr) g_error_free(error);
  return chained;
}

class DesktopFileManager final : public FileManager {
 public:
  std::optional<ChainedError> show_items(const std::vector<std::string>& uris) override {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) return take_error(error).context("no session bus");
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    for (const auto& uri : uris) g_variant_builder_add(&items, "s", uri.c_str());
    // Building the argument also ends the items builder, and the call takes over the floating
    // variant. The wait for an answer ends after 10 seconds (10'000 ms).
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, &error);
    // Released before the reply is checked, so the error return needs no release of its own.
    g_object_unref(bus);
    if (reply == nullptr) return take_error(error).context("the file manager did not show the item");
    g_variant_unref(reply);
    return std::nullopt;
  }

  std::optional<ChainedError> open_folder(const std::string& uri) override {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
      return take_error(error).context("the folder could not be opened");
    }
    return std::nullopt;
  }
};

}  // namespace

std::unique_ptr<FileManager> desktop_file_manager() { return std::make_unique<DesktopFileManager>(); }

}  // namespace korvel::app
