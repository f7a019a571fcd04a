#!/usr/bin/env python3
"""Writes the access-control data of the application's window.

permission_manifests.json: the permission manifests of the shell's core modules and of its
plug-ins (permissions, permission sets, default sets).
capabilities.json: what the application grants its windows, as references into the manifests.
access_control.json: the capability resolved into the allowed-command table the shell checks
every shell and plug-in call against, with its command and global scopes.

Run it after changing a manifest or the capability; `--check` fails when the files on disk
differ from what it would write (the test suite runs it so).
"""
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent

CORE_COMMANDS = {
    "core:app": ["app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers",
                 "identifier", "name", "register_listener", "remove_data_store", "remove_listener",
                 "set_app_theme", "set_dock_visibility", "orvane_version", "version"],
    "core:event": ["emit", "emit_to", "listen", "unlisten"],
    "core:image": ["from_bytes", "from_path", "new", "rgba", "size"],
    "core:menu": ["append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                  "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                  "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                  "set_checked", "set_enabled", "set_icon", "set_text", "text"],
    "core:path": ["basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                  "resolve_directory"],
    "core:resources": ["close"],
    "core:tray": ["get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                  "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"],
    "core:webview": ["clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
                     "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
                     "set_webview_background_color", "set_webview_focus", "set_webview_position",
                     "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
                     "webview_show", "webview_size"],
    "core:window": ["available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
                    "destroy", "get_all_windows", "hide", "inner_position", "inner_size",
                    "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated", "is_enabled",
                    "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
                    "is_minimized", "is_resizable", "is_visible", "maximize", "minimize", "monitor_from_point",
                    "outer_position", "outer_size", "primary_monitor", "request_user_attention", "scale_factor",
                    "set_always_on_bottom", "set_always_on_top", "set_background_color", "set_badge_count",
                    "set_badge_label", "set_closable", "set_content_protected", "set_cursor_grab",
                    "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
                    "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
                    "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size",
                    "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable",
                    "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints",
                    "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style",
                    "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging", "theme",
                    "title", "toggle_maximize", "unmaximize", "unminimize"],
}
PLUGIN_COMMANDS = {
    "dialog": ["ask", "confirm", "message", "open", "save"],
    "log": ["log"],
    "os": ["arch", "exe_extension", "family", "hostname", "locale", "os_type", "platform", "version"],
    "process": ["exit", "restart"],
    "shell": ["execute", "kill", "open", "spawn", "stdin_write"],
    "opener": ["open_path", "open_url", "reveal_item_in_dir"],
    "fs": ["copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read", "read_dir",
           "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "remove", "rename",
           "seek", "size", "stat", "truncate", "unwatch", "watch", "write", "write_file", "write_text_file"],
}
WINDOW_READ_ONLY = ["available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                    "inner_position", "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable",
                    "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized",
                    "is_minimizable", "is_minimized", "is_resizable", "is_visible", "monitor_from_point",
                    "outer_position", "outer_size", "primary_monitor", "scale_factor", "theme", "title"]
FS_DIRECTORIES = [
    ("app", ["$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"]),
    ("appcache", ["$APPCACHE"]), ("appconfig", ["$APPCONFIG"]), ("appdata", ["$APPDATA"]),
    ("applocaldata", ["$APPLOCALDATA"]), ("applog", ["$APPLOG"]), ("audio", ["$AUDIO"]), ("cache", ["$CACHE"]),
    ("config", ["$CONFIG"]), ("data", ["$DATA"]), ("desktop", ["$DESKTOP"]), ("document", ["$DOCUMENT"]),
    ("download", ["$DOWNLOAD"]), ("exe", ["$EXE"]), ("font", ["$FONT"]), ("home", ["$HOME"]),
    ("localdata", ["$LOCALDATA"]), ("log", ["$LOG"]), ("picture", ["$PICTURE"]), ("public", ["$PUBLIC"]),
    ("resource", ["$RESOURCE"]), ("runtime", ["$RUNTIME"]), ("temp", ["$TEMP"]), ("template", ["$TEMPLATE"]),
    ("video", ["$VIDEO"]),
]
WINDOWS = ["main", "t1", "t2"]


def permission(identifier, allow=(), deny=(), scope_allow=None, scope_deny=None):
    return {"identifier": identifier, "commands": {"allow": list(allow), "deny": list(deny)},
            "scope": {"allow": scope_allow, "deny": scope_deny}}


def permission_set(identifier, permissions):
    return {"identifier": identifier, "description": "", "permissions": list(permissions)}


def per_command(commands):
    out = {}
    for command in commands:
        ending = command.replace("_", "-")
        out["allow-" + ending] = permission("allow-" + ending, allow=[command])
        out["deny-" + ending] = permission("deny-" + ending, deny=[command])
    return out


def manifest(default, permissions, sets=None):
    return {"default": permission_set("default", default), "permissions": permissions, "sets": sets or {}}


def allow_all(commands):
    return ["allow-" + c.replace("_", "-") for c in commands]


def fs_manifest():
    permissions = per_command(PLUGIN_COMMANDS["fs"])
    permissions["allow-read-text-file-lines"]["commands"]["allow"] = ["read_text_file_lines", "read_text_file_lines_next"]
    permissions["allow-write-file"]["commands"]["allow"] = ["write_file", "open", "write"]
    read_all = ["read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
                "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch", "unwatch"]
    write_all = ["mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
                 "write_text_file"]
    groups = {
        "read-all": read_all,
        "read-dirs": ["read_dir", "stat", "lstat", "fstat", "exists"],
        "read-files": ["read_file", "read", "open", "read_text_file", "read_text_file_lines",
                       "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"],
        "read-meta": ["read_dir", "stat", "lstat", "fstat", "exists", "size"],
        "write-all": write_all,
        "write-files": [c for c in write_all if c != "mkdir"],
        "create-app-specific-dirs": ["mkdir", "scope-app-index"],
        "read-app-specific-dirs-recursive": ["read_dir", "read_file", "read_text_file", "read_text_file_lines",
                                             "read_text_file_lines_next", "exists", "scope-app-recursive"],
    }
    for identifier, commands in groups.items():
        permissions[identifier] = permission(identifier, allow=commands)
    for identifier in ["scope", "deny-webview-data-linux", "deny-webview-data-windows"]:
        permissions[identifier] = permission(identifier)
    sets = {}
    for name, variables in FS_DIRECTORIES:
        permissions["scope-" + name] = permission(
            "scope-" + name, scope_allow=[x for v in variables for x in ({"path": v}, {"path": v + "/*"})])
        permissions["scope-" + name + "-index"] = permission(
            "scope-" + name + "-index", scope_allow=[{"path": v} for v in variables])
        permissions["scope-" + name + "-recursive"] = permission(
            "scope-" + name + "-recursive", scope_allow=[x for v in variables for x in ({"path": v}, {"path": v + "/**"})])
        for suffix, base, scope in [("meta", "read-meta", "-index"), ("meta-recursive", "read-meta", "-recursive"),
                                    ("read", "read-all", ""), ("read-recursive", "read-all", "-recursive"),
                                    ("write", "write-all", ""), ("write-recursive", "write-all", "-recursive")]:
            identifier = "allow-" + name + "-" + suffix
            sets[identifier] = permission_set(identifier, [base, "scope-" + name + scope])
    sets["deny-default"] = permission_set("deny-default", ["deny-webview-data-linux", "deny-webview-data-windows"])
    return manifest(["create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"], permissions, sets)


def opener_manifest():
    permissions = per_command(PLUGIN_COMMANDS["opener"])
    permissions["allow-default-urls"] = permission(
        "allow-default-urls", scope_allow=[{"url": "mailto:*"}, {"url": "tel:*"}, {"url": "http://*"}, {"url": "https://*"}])
    return manifest(["allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"], permissions)


def manifests():
    out = {"core": manifest([m + ":default" for m in ["core:path", "core:event", "core:window", "core:webview",
                                                      "core:app", "core:image", "core:resources", "core:menu",
                                                      "core:tray"]], {})}
    defaults = {
        "core:app": ["allow-version", "allow-name", "allow-orvane-version", "allow-identifier", "allow-bundle-type",
                     "allow-register-listener", "allow-remove-listener"],
        "core:webview": ["allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                         "allow-internal-toggle-devtools"],
        "core:window": allow_all(WINDOW_READ_ONLY),
    }
    for module, commands in CORE_COMMANDS.items():
        out[module] = manifest(defaults.get(module, allow_all(commands)), per_command(commands))
    out["dialog"] = manifest(allow_all(PLUGIN_COMMANDS["dialog"]), per_command(PLUGIN_COMMANDS["dialog"]))
    out["fs"] = fs_manifest()
    out["log"] = manifest(["allow-log"], per_command(PLUGIN_COMMANDS["log"]))
    out["opener"] = opener_manifest()
    out["os"] = manifest([p for p in allow_all(PLUGIN_COMMANDS["os"]) if p != "allow-hostname"],
                         per_command(PLUGIN_COMMANDS["os"]))
    out["process"] = manifest(["allow-exit", "allow-restart"], per_command(PLUGIN_COMMANDS["process"]))
    out["shell"] = manifest(["allow-open"], per_command(PLUGIN_COMMANDS["shell"]))
    return out


CAPABILITY = {
    "identifier": "main-capability",
    "local": True,
    "windows": WINDOWS,
    "webviews": [],
    "permissions": [
        "core:default", "core:app:default",
        "dialog:default",
        "fs:default", "fs:allow-copy-file", "fs:allow-write-file", "fs:allow-write-text-file", "fs:allow-read-file",
        {"identifier": "fs:scope", "allow": ["**"]},
        "log:default",
        {"identifier": "opener:allow-reveal-item-in-dir", "allow": [{"path": "**"}]},
        "os:default", "os:allow-hostname",
        "process:default",
        "shell:default",
        "core:window:allow-close",
    ],
}


def split(reference):
    module, _, identifier = reference.rpartition(":")
    return module, identifier


def expand(all_manifests, module, identifier):
    """The permissions that one reference stands for, sets and default sets unfolded."""
    m = all_manifests[module]
    if identifier == "default":
        entries = m["default"]["permissions"]
    elif identifier in m["sets"]:
        entries = m["sets"][identifier]["permissions"]
    else:
        return [(module, m["permissions"][identifier])]
    out = []
    for entry in entries:
        if module == "core":
            out += expand(all_manifests, *split(entry))
        else:
            out += expand(all_manifests, module, entry)
    return out


def resolve(all_manifests, capability):
    allowed, command_scopes, global_scopes = {}, {}, {}
    for reference in capability["permissions"]:
        scope_allow = None
        if isinstance(reference, dict):
            scope_allow = reference.get("allow")
            reference = reference["identifier"]
        module, identifier = split(reference)
        if identifier == "scope":
            global_scopes[module] = {"allow": scope_allow or [], "deny": []}
            continue
        scope_id = None
        if scope_allow is not None:
            scope_id = len(command_scopes) + 1
            command_scopes[str(scope_id)] = {"allow": scope_allow, "deny": []}
        for owner, perm in expand(all_manifests, module, identifier):
            for command in perm["commands"]["allow"]:
                key = "plugin:" + owner.removeprefix("core:") + "|" + command
                allowed.setdefault(key, []).append({"local": capability["local"], "windows": capability["windows"],
                                                    "webviews": capability["webviews"], "scope": scope_id})
    return {"allowed": dict(sorted(allowed.items())), "denied": {}, "command_scopes": command_scopes,
            "global_scopes": global_scopes}


def outputs():
    all_manifests = manifests()
    return {
        "permission_manifests.json": all_manifests,
        "capabilities.json": {"main-capability": CAPABILITY},
        "access_control.json": resolve(all_manifests, CAPABILITY),
    }


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, value in outputs().items():
        text = json.dumps(value, indent=1) + "\n"
        path = HERE / name
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(name)
        else:
            path.write_text(text)
    if stale:
        print("out of date, run config/generate_access_control.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
