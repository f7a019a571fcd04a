/*
 * Answers requests for the application's own scheme from the embedded files. WebKit calls the
 * handler with the server pointer given at registration; the address is reduced to a table path,
 * and the bytes found there go back with a status, a type and a policy. A refused address, a
 * method other than GET and a path the table lacks share one 404 answer. The response stream holds
 * its own reference to the body, so whoever made the body drops theirs once the answer is handed
 * over.
 */
#include "src/shell/asset_scheme.hpp"

#include <cstring>
#include <optional>
#include <string>

namespace korvel::shell {
namespace {

void finish(WebKitURISchemeRequest* request, int status, const char* reason, GBytes* body, const char* type,
            const std::string& policy) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response, type);
  // Setting the HTTP headers replaces the content type given above; with nosniff a stylesheet
  // without it would be refused, so it is repeated here.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void not_found(WebKitURISchemeRequest* request, const std::string& policy) {
  GBytes* empty = g_bytes_new_static("", 0);
  finish(request, 404, "Not Found", empty, "text/plain", policy);
  g_bytes_unref(empty);
}

// The path of a korvel://localhost/ address, percent-decoded; nothing for another host.
std::optional<std::string> asset_path(const char* uri) {
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (parsed == nullptr) return std::nullopt;
  std::optional<std::string> path;
  const char* host = g_uri_get_host(parsed);
  // A port of -1 means that the address names none, so one with an explicit port is refused just
  // as another host is.
  if (host != nullptr && std::strcmp(host, "localhost") == 0 && g_uri_get_port(parsed) == -1) {
    // Copied here, since the parsed address owns its path and is released below. With no flags set
    // GLib decodes the path: /a%20b becomes "/a b".
    path = g_uri_get_path(parsed);
    if (path->empty() || *path == "/") path = "/index.html";
  }
  g_uri_unref(parsed);
  return path;
}

void handle(WebKitURISchemeRequest* request, gpointer data) {
  const auto* server = static_cast<const AssetServer*>(data);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const auto path = asset_path(webkit_uri_scheme_request_get_uri(request));
  const app::AppContext& context = *server->context;
  // A null method counts as GET.
  if (!path || (method != nullptr && std::strcmp(method, "GET") != 0)) return not_found(request, context.content_security_policy());
  auto bytes = context.assets->get(*path);
  if (!bytes) return not_found(request, context.content_security_policy());
  const std::string type(app::mime_type_for(*path));
  // The bytes move to a heap string that the GBytes frees with its last reference, since WebKit
  // may read the stream after this function returns.
  auto* owned = new std::string(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                            [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  finish(request, 200, "OK", body, type.c_str(), context.content_security_policy(*path));
  g_bytes_unref(body);
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, AssetServer& server) {
  webkit_web_context_register_uri_scheme(context, scheme, handle, &server, nullptr);
}

bool is_application_uri(const char* uri) {
  // The closing slash ends the host name: without it a host such as localhost2 would match too.
  const std::string prefix = std::string(origin) + "/";
  return uri != nullptr && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0;
}

}  // namespace korvel::shell
