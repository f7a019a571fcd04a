// The application menu's resets. The menu's own open flag belongs to the menu.
import { navigate } from '../router/index.js';
import { resetApp } from './reset_app.js';

// "register" and "reconnect": start view first, a clean state, then the flow's first view.
export async function resetAndNavigate(routeName) {
  await resetApp();
  await navigate(routeName);
}

export function restartApp() {
  return resetApp();
}
