#include "src/shell/gtk_bridge_channel.hpp"

#include "crypto/support/secret.hpp"

namespace korvel::shell {

void GtkBridgeChannel::post(app::Json message) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(message));
  if (!scheduled_) {
    scheduled_ = true;
    // Idle sources of one priority run in the order they were added, on the main thread.
    g_idle_add_full(G_PRIORITY_DEFAULT, &GtkBridgeChannel::flush, this, nullptr);
  }
}

gboolean GtkBridgeChannel::flush(gpointer self) {
  auto* channel = static_cast<GtkBridgeChannel*>(self);
  app::Json batch = app::Json::array();
  {
    std::lock_guard lock(channel->mutex_);
    for (auto& message : channel->queue_) batch.push_back(std::move(message));
    channel->queue_.clear();
    channel->scheduled_ = false;
  }
  if (channel->view_ != nullptr && !batch.empty()) {
    std::string script = app::delivery_script(batch);
    webkit_web_view_evaluate_javascript(channel->view_, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    crypto::secure_wipe(script.data(), script.size());
  }
  app::wipe(batch);  // answers may carry a key file's record
  return G_SOURCE_REMOVE;
}

}  // namespace korvel::shell
