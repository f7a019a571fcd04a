// What the result-ceremony views derive from the orchestrator's records: which report and
// result orchestrators a round shows, the trustee's role, the counts, times and toast order.
import { numberOf } from '../../kit/helpers/numbers.js';
import { shownText } from '../../kit/helpers/shown_text.js';
import { latestVotingRoundReport, votingRoundStatusKey } from '../frame/voting_round_state.js';

export { latestVotingRoundReport };

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// A list of a result as the summaries read it: empty for a value of another kind.
export function listOf(value) {
  return Array.isArray(value) ? value : [];
}

// A record of a result as the summaries read it: empty for a value of another kind.
export function recordOf(value) {
  return isRecord(value) ? value : {};
}

// The rows of a result, each with the rounds it holds: the summaries read members of every row
// and of every round, so entries of another kind are left out.
export function rowsOf(value) {
  return listOf(value)
    .filter(isRecord)
    .map((row) => (Array.isArray(row.rounds) ? { ...row, rounds: row.rounds.filter(isRecord) } : row));
}

// A D'Hondt result: its seat columns, each a list of rows, and its blank entry, a record.
export function seatColumnsOf(value) {
  return listOf(value).flatMap((entry) => {
    if (Array.isArray(entry)) return [rowsOf(entry)];
    return isRecord(entry) ? [entry] : [];
  });
}

// The seats of a multi-seat result with their positions, which pair them with the seat data.
export function seatsOf(value) {
  return listOf(value).flatMap((entry, index) => (isRecord(entry) ? [{ entry, index }] : []));
}

// Active by the same rule as the sidebar's state of the round.
export function isVotingRoundActive(votingRound, now) {
  return votingRoundStatusKey(votingRound, null, now) === 'voting_in_progress';
}

// The report's result orchestrators, in the round's order of contests (unknown contests last).
export function resultOrchestratorsOf(report, resultOrchestrators, votingRound) {
  if (!report) return [];
  const order = Array.isArray(votingRound?.contestReferences) ? votingRound.contestReferences : [];
  const position = (reference) => {
    const index = order.indexOf(reference);
    return index === -1 ? order.length : index;
  };
  return resultOrchestrators
    .filter((resultOrchestrator) => resultOrchestrator?.votingRoundReportId === report.id)
    .sort((a, b) => position(a.contestReference) - position(b.contestReference));
}

// "observer", "decrypter", "mixer" or "all": a trustee takes part unless its own package of
// that kind was cancelled.
export function trusteeRole(uuid, mixingPackages, decryptionPackages) {
  const own = (packages) => packages.find((entry) => entry.trusteeUUID === uuid);
  const mixes = own(mixingPackages)?.status !== 'cancelled';
  const decrypts = own(decryptionPackages)?.status !== 'cancelled';
  if (mixes && decrypts) return 'all';
  if (mixes) return 'mixer';
  if (decrypts) return 'decrypter';
  return 'observer';
}

// [validated, expected] packages of one kind.
export function packageCounts(packages, totalWhenNone) {
  const validated = packages.filter((entry) => entry.packageValidation !== undefined && entry.packageValidation !== null);
  const expected = packages.filter((entry) => entry.status !== 'cancelled');
  return [validated.length, packages.length === 0 && totalWhenNone !== undefined ? totalWhenNone : expected.length];
}

const sum = (values) => values.reduce((total, value) => total + (numberOf(value) || 0), 0);

export function totalCount(contest, result) {
  const resultData = result?.resultData;
  if (!resultData) return 0;
  const optionCounts = resultData.optionCounts ?? {};
  if (contest?.disregardBlankVotes) {
    return sum(Object.entries(optionCounts).filter(([reference]) => reference !== 'blank').map(([, count]) => count));
  }
  if (contest?.consensusRequired && contest?.countUnvoicedVotesAsBlank) {
    const voterCounts = result.voterCounts ?? {};
    // A count that is no number counts as none.
    const count = contest.disregardWeights ? voterCounts.activeEligiblesOrVoted : voterCounts.activeEligiblesOrVotedWeight;
    return numberOf(count) || 0;
  }
  return sum(Object.values(optionCounts));
}

const pad = (value) => String(value).padStart(2, '0');

// hours:minutes:seconds since `createdAt`; a start in the future or an unreadable one gives
// 00:00:00 rather than negative parts.
export function elapsedText(createdAt, now) {
  const start = typeof createdAt === 'string' ? Date.parse(createdAt) : Number.NaN;
  const seconds = Number.isNaN(start) ? 0 : Math.max(0, Math.floor((now.getTime() - start) / 1000));
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  return `${pad(hours)}:${pad(minutes)}:${pad(seconds % 60)}`;
}

const PROGRESS_MESSAGES = {
  submitting_result: 'toasts.submitting_result',
  delivering_cryptograms: 'toasts.delivering_cryptograms',
  task_complete: 'toasts.task_complete',
};

// The catalogue key and its values for a task's progress badge. The eta is rounded before it
// is split, so 59.6 seconds read 01:00 and never 00:60.
export function progressText(progress) {
  const key = PROGRESS_MESSAGES[progress?.message];
  if (key) return { key };
  const eta = Math.round(Number(progress?.eta) || 0);
  if (eta <= 0) return { key: 'toasts.waiting' };
  const wholeMinutes = Math.floor(eta / 60);
  const hours = Math.floor(wholeMinutes / 60);
  const parts = hours > 0 ? [hours, wholeMinutes % 60, eta % 60] : [wholeMinutes % 60, eta % 60];
  return { text: parts.map(pad).join(':') };
}

const RUNNING_MESSAGES = new Set([
  'mix/mixing',
  'mix/proving',
  'partially_decrypt/decrypting',
  'partially_decrypt/proving',
  'submitting_result',
  'delivering_cryptograms',
]);

// Newest first: tasks with a position, then tasks that are visibly at work, then the rest.
export function orderedTasks(tasks) {
  const newestFirst = [...tasks].reverse();
  const hasPosition = (task) => Boolean(task.progress?.position);
  const first = newestFirst.filter(hasPosition);
  const second = newestFirst.filter((task) => !hasPosition(task) && RUNNING_MESSAGES.has(task.progress?.message));
  const rest = newestFirst.filter((task) => !first.includes(task) && !second.includes(task));
  return [...first, ...second, ...rest];
}

export function taskTitleKey(task) {
  if (task.progress?.message === 'mix/proving') return 'toasts.progress.proving_mix';
  if (task.progress?.message === 'partially_decrypt/proving') return 'toasts.progress.proving_decryption';
  return `toasts.progress.${task.type}`;
}

export function taskIcon(task) {
  return task.type === 'mixing' ? 'shuffle' : 'key';
}

// An element id from any voting-round reference: every character outside [A-Za-z0-9-] is
// written as _hex_, so ids stay distinct, valid and usable in a selector. A reference that is
// no text nor number counts as none.
export function elementIdFor(prefix, reference) {
  const text = shownText(reference) ?? '';
  const encoded = Array.from(text)
    .map((character) => (/[A-Za-z0-9-]/.test(character) ? character : `_${character.codePointAt(0).toString(16)}_`))
    .join('');
  return `${prefix}-${encoded}`;
}
