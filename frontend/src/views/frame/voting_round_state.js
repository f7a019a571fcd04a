// The state of a voting round as the sidebar and the voting-round view show it: one rule, so
// the two never disagree, and always one of the catalogue's six states.

import { numberOf } from '../../kit/helpers/numbers.js';

const RUNNING_REPORT_STATES = new Set(['mixing', 'decrypting', 'aggregating']);

// Of a round's reports, the latest (the highest id); null when it has none.
export function latestVotingRoundReport(reports, votingRoundReference) {
  let latest = null;
  for (const report of Array.isArray(reports) ? reports : []) {
    if (report?.votingRoundReference !== votingRoundReference) continue;
    if (latest === null || numberOf(report.id) > numberOf(latest.id)) latest = report;
  }
  return latest;
}

// A bound that is missing or cannot be read gives no time, and so limits nothing.
const timeOf = (text) => (typeof text === 'string' ? Date.parse(text) : Number.NaN);

// The key below "sidebar.navigation.status." for a round, its latest report and the time now.
export function votingRoundStatusKey(round, report, now = new Date()) {
  if (report?.publishedAt) return 'result_visible';
  if (report?.status === 'finished') return 'result_ready';
  if (RUNNING_REPORT_STATES.has(report?.status)) return 'mixing_and_decrypting';
  if (round?.status === 'open') return 'voting_in_progress';
  if (round?.status === 'scheduled') {
    // On unless it starts later or ended earlier: a round without a schedule is on.
    const time = now.getTime();
    if (time < timeOf(round.schedule?.from)) return 'vr_scheduled';
    if (time > timeOf(round.schedule?.to)) return 'voting_not_in_progress';
    return 'voting_in_progress';
  }
  return 'voting_not_in_progress';
}
