// Display values of the result summaries: the orchestrator's numbers, rounded for the eye.
import { shownText } from './shown_text.js';

// An orchestrator value as a number: a number, or a text read as one; anything else is not a
// number. A list would be written out whole first, which fails once it nests deeply.
export function numberOf(value) {
  if (typeof value === 'number') return value;
  return typeof value === 'string' ? Number(value) : Number.NaN;
}

export function roundTo2(value) {
  return Math.round(numberOf(value) * 100) / 100;
}

export function percentageOf(votes, total) {
  if (!(numberOf(total) > 0)) return 0;
  return Math.round((numberOf(votes) / numberOf(total)) * 10000) / 100;
}

// A count or text of the orchestrator as a cell shows it; any other value shows nothing.
export function shownValue(value) {
  return shownText(value) ?? '';
}

export function isFiniteNumber(value) {
  return typeof value === 'number' && Number.isFinite(value);
}

// A comparative figure with two decimals; nothing for a figure that is 0 or missing.
export function comparativeFigureText(figure) {
  if (figure === undefined || figure === null || figure === '') return '';
  const value = numberOf(figure);
  if (!Number.isFinite(value) || value === 0) return '';
  return value.toFixed(2);
}
