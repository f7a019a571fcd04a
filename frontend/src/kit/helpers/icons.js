// The free solid and brand icon sets, looked up by kebab-case name ("circle-check").
import { config, parse } from '@fortawesome/fontawesome-svg-core';
import { fab } from '@fortawesome/free-brands-svg-icons';
import { fas } from '@fortawesome/free-solid-svg-icons';

// The icons' own rules are part of the stylesheet: nothing is added to the page at run time.
config.autoAddCss = false;

// Where both sets hold a key, the brand set's icon wins.
const iconsByKey = { ...fas, ...fab };

// faArrowUp19 -> arrow-up-19, faXTwitter -> x-twitter, fa1 -> 1
function exportNameToIconName(exportName) {
  return exportName
    .replace(/[A-Z]+(?![a-z])|[A-Z]|[0-9]+/g, (run) => `-${run.toLowerCase()}`)
    .replace(/^fa-/, '');
}

export const iconNames = [...new Set(Object.keys(iconsByKey).map(exportNameToIconName))];

// circle-check -> faCircleCheck, 1 -> fa1
export function iconKey(name) {
  const key = `fa-${name}`
    .split('-')
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1).toLowerCase())
    .join('');
  return key.charAt(0).toLowerCase() + key.slice(1);
}

// A plain name stays as it is; a class list such as "fa-solid fa-house" gives its icon name.
export function findIcon(name) {
  const { iconName } = parse.icon(String(name ?? ''));
  if (!iconName) return undefined;
  return Object.hasOwn(iconsByKey, iconKey(iconName)) ? iconsByKey[iconKey(iconName)] : undefined;
}
