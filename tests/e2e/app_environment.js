// The environment the application runs in under a test display: a home of its own (the XDG
// folders below it), the display, a fixed language, no accessibility bus and no proxy.
import { join } from 'node:path';

export function applicationEnvironment(home) {
  return {
    PATH: process.env.PATH,
    DISPLAY: process.env.DISPLAY,
    XAUTHORITY: process.env.XAUTHORITY ?? '',
    HOME: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CONFIG_HOME: join(home, 'config'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_RUNTIME_DIR: join(home, 'runtime'),
    LC_ALL: 'C.UTF-8',
    NO_AT_BRIDGE: '1',
    GTK_A11Y: 'none',
    no_proxy: '*',
    NO_PROXY: '*',
  };
}
