/*
 * Runs the application core inside one GTK window that holds a WebKitGTK view. run passes the core
 * a set of desktop services and a callback; show_window then starts GTK, builds the view and the
 * window, loads the start page and blocks in gtk_main until the window is destroyed. Page messages
 * enter through on_script_message and go to the core's router together with the bridge channel.
 * The signal handlers share a Window struct that lives on show_window's stack, so they may only
 * fire while that function runs.
 */
#include "src/shell/shell.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "src/log/log.hpp"
#include "src/app/startup.hpp"
#include "src/shell/asset_scheme.hpp"
#include "src/shell/file_dialogs.hpp"
#include "src/shell/gtk_bridge_channel.hpp"
#include "src/shell/page_message.hpp"

namespace korvel::shell {
namespace {

constexpr const char* message_handler = "korvel";
constexpr const char* log_target = "app_lib::shell";

class ExitProcess final : public app::ProcessControl {
 public:
  void exit(int code) override {
    // _exit skips exit handlers and static destructors and leaves stdio buffers unwritten, so
    // buffered output would be lost without this call. The null argument flushes every open output
    // stream.
    std::fflush(nullptr);
    ::_exit(code);
  }
};

class GtkShellServices final : public app::ShellServices {
 public:
  std::shared_ptr<app::BridgeChannel> channel() override { return channel_; }
  app::DialogService& dialogs() override { return dialogs_; }
  app::ProcessControl& process() override { return process_; }
  app::FileManager& file_manager() override { return *file_manager_; }
  app::PathResolver paths(const std::string& identifier) override { return app::PathResolver::from_environment(identifier); }

  // Shared ownership lets the channel outlive this object, which is why show_window detaches the
  // view from it at the end.
  std::shared_ptr<GtkBridgeChannel> channel_ = std::make_shared<GtkBridgeChannel>();
  GtkFileDialogs dialogs_;
  ExitProcess process_;
  std::unique_ptr<app::FileManager> file_manager_ = app::desktop_file_manager();
};

// Everything the window's callbacks reach.
struct Window {
  app::Application* app;
  GtkShellServices* services;
  AssetServer server;
  // Null until create_window returns, although the view's signal handlers already hold this struct
  // by then.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Set only when automation is allowed; show_window releases it after the main loop.
  WebKitApplicationInfo* app_info = nullptr;
};

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* window = static_cast<Window*>(data);
  // Only the application's own page may call; anything else in the view is ignored.
  if (!is_application_uri(webkit_web_view_get_uri(window->view))) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Messages that are not strings are dropped without an answer.
  if (!jsc_value_is_string(value)) return;
  receive_page_message(value, window->app->context.main_window().label, *window->app->router,
                       window->services->channel_);
}

// Compares prefixes only: "mailto:someone" matches, while a "file:" or "korvel:" address does not.
bool opens_outside(const char* uri) {
  for (const char* prefix : {"https://", "http://", "mailto:", "tel:"}) {
    if (g_str_has_prefix(uri, prefix)) return true;
  }
  return false;
}

// The view stays on the application's pages. A link meant for a new window with a web, mail
// or telephone address goes to the desktop's handler instead; nothing else leaves the page.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* window = static_cast<Window*>(data);
  // A response decision is not a navigation decision, so it has to leave before the cast below.
  // FALSE hands the choice to WebKit's default handling.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A script that opens a window without a click or key press gets nothing. Whatever the
    // address, the request is then ignored, so no second view is created.
    if (webkit_navigation_action_is_user_gesture(action) && opens_outside(uri)) {
      gtk_show_uri_on_window(GTK_WINDOW(window->window), uri, GDK_CURRENT_TIME, nullptr);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // g_strcmp0 accepts a null string, which plain strcmp does not.
  if (is_application_uri(uri) || g_strcmp0(uri, "about:blank") == 0) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// Commit is the moment the new page replaces the old one. Clearing earlier would cut off a page
// that stays when the load fails; clearing at the finish could remove listeners the new page has
// already added.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A page loaded anew has no listeners yet.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Window*>(data)->app->events->clear();
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer) {
  log::error(log_target, "the web view's process ended; the page is loaded again");
  webkit_web_view_reload(view);
}

// The driver's session drives the one window's view; it never gets a view of its own.
WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Window*>(data)->view;
}

// The info set here tells the driver which application it has reached. The session asks for a view
// through "create-web-view", so that handler must be connected before the driver's first request.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* window = static_cast<Window*>(data);
  webkit_automation_session_set_application_info(session, window->app_info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), window);
}

void allow_automation(WebKitWebContext* context, Window& window) {
  // Created before automation is allowed, because on_automation_started reads it from the window.
  window.app_info = webkit_application_info_new();
  webkit_application_info_set_name(window.app_info, window.app->context.identifier.c_str());
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &window);
  log::warn(log_target, "started by a WebDriver: the window may be driven remotely");
}

// The pixbuf borrows the pixels: no copy is made and no release function is given, so the icon
// data must outlive every user of the pixbuf. Each pixel takes four bytes (RGBA, 8 bits each), so
// a size of 32 would give rows of 128 bytes and 4096 bytes in all.
GdkPixbuf* window_icon(const app::WindowIcon& icon) {
  return gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, app::window_icon_size,
                                  app::window_icon_size, app::window_icon_size * 4, nullptr, nullptr);
}

// The web view on the default context: the asset scheme, the bridge's message handler, the
// test hooks' scripts, settings that keep the page to itself, and its navigation handlers.
WebKitWebView* create_web_view(Window& window, const TestHooks& hooks, bool automation) {
  WebKitWebContext* context = webkit_web_context_get_default();
  register_asset_scheme(context, window.server);
  if (automation) allow_automation(context, window);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  for (const auto& script : hooks.user_scripts) {
    // Injection at document start puts these scripts ahead of the page's own, and only in the top
    // frame.
    WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    // The content manager keeps its own reference, so the local one is dropped.
    webkit_user_script_unref(user_script);
  }
  // The signal's detail must equal the registered handler name. Connecting before registering
  // means no message can arrive without a receiver.
  g_signal_connect(content, (std::string("script-message-received::") + message_handler).c_str(),
                   G_CALLBACK(on_script_message), &window);
  webkit_user_content_manager_register_script_message_handler(content, message_handler);

  // These properties can only be set at construction, hence g_object_new. The new view carries a
  // floating reference, which the window takes over in create_window.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "is-controlled-by-automation", automation, nullptr));
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &window);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &window);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &window);
  return view;
}

// The top-level window as the context describes it, holding the view; closing it ends the loop.
GtkWidget* create_window(const app::WindowConfig& config, const app::WindowIcon& icon_pixels, WebKitWebView* view) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtk_window = GTK_WINDOW(widget);
  gtk_window_set_title(gtk_window, config.title.c_str());
  gtk_window_set_default_size(gtk_window, config.width, config.height);
  // Only the minimum fields are filled in, and GDK_HINT_MIN_SIZE tells GTK to read no others.
  GdkGeometry minimum{};
  minimum.min_width = config.min_width;
  minimum.min_height = config.min_height;
  gtk_window_set_geometry_hints(gtk_window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(gtk_window, config.resizable);
  gtk_window_set_decorated(gtk_window, config.decorations);
  gtk_window_set_deletable(gtk_window, config.closable);
  gtk_window_set_position(gtk_window, config.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  // Without a pixbuf the window simply keeps the default icon.
  if (GdkPixbuf* icon = window_icon(icon_pixels)) {
    gtk_window_set_icon(gtk_window, icon);
    g_object_unref(icon);
  }
  if (config.maximized) gtk_window_maximize(gtk_window);
  if (config.fullscreen) gtk_window_fullscreen(gtk_window);
  gtk_container_add(GTK_CONTAINER(widget), GTK_WIDGET(view));
  g_signal_connect(widget, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  return widget;
}

void show_window(app::Application& app, GtkShellServices& services, const TestHooks& hooks, bool automation) {
  // The web view keeps its own data in the folders named after the program.
  g_set_prgname(app.context.identifier.c_str());
  g_set_application_name(app.context.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("cannot open the display");
  const app::WindowConfig& config = app.context.main_window();
  // The handlers receive this object's address, so it must stay in place until gtk_main has
  // returned.
  Window window{&app, &services, AssetServer{&app.context}};

  window.view = create_web_view(window, hooks, automation);
  // Attached before the page is loaded, so the channel has its view when the first message comes
  // in.
  services.channel_->attach(window.view);
  window.window = create_window(config, *app.context.window_icon, window.view);
  services.dialogs_.attach(GTK_WINDOW(window.window));

  // A configured url of "index.html" becomes "/index.html" after the origin. A hook's start path
  // is used unchanged and must bring its own leading slash.
  const std::string start = hooks.start_path.empty() ? "/" + config.url : hooks.start_path;
  webkit_web_view_load_uri(window.view, (std::string(origin) + start).c_str());
  // GTK 3 widgets start hidden, so the view inside has to be shown along with the window.
  if (config.visible) gtk_widget_show_all(window.window);
  if (config.focus) gtk_window_present(GTK_WINDOW(window.window));
  gtk_main();
  // The view goes away with the window, while others may still hold the channel; it must not keep
  // the old pointer.
  services.channel_->attach(nullptr);
  if (window.app_info) webkit_application_info_unref(window.app_info);
}

}  // namespace

bool started_by_web_driver(int argc, char** argv) {
  // The driver names the loopback address it listens on; anything else is not our driver.
  const char* inspector = std::getenv("WEBKIT_INSPECTOR_SERVER");
  // The colon ends the host part, so a longer host that starts with the same digits does not
  // match.
  if (inspector == nullptr || !g_str_has_prefix(inspector, "127.0.0.1:")) return false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) return true;
  }
  return false;
}

void run(const app::AssetTableData& assets, const TestHooks& hooks, bool automation) {
  // The callback captures the services, hooks and flag by reference, so it is valid only during
  // this call.
  GtkShellServices services;
  app::RunOptions options{hooks.extra_commands};
  app::run(services, std::make_shared<const app::EmbeddedAssets>(assets),
           [&](app::Application& app) { show_window(app, services, hooks, automation); }, options);
}

}  // namespace korvel::shell
