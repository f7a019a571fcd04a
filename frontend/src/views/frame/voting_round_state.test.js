import { describe, expect, it } from 'vitest';
import { latestVotingRoundReport, votingRoundStatusKey } from './voting_round_state.js';

const now = new Date('2026-05-10T12:00:00Z');
const scheduled = (from, to) => ({ reference: 'vr', status: 'scheduled', schedule: { from, to } });

describe('the state of a voting round', () => {
  it.each([
    ['a published result', { status: 'open' }, { status: 'finished', publishedAt: '2026-05-09T00:00:00Z' }, 'result_visible'],
    ['a finished report', { status: 'closed' }, { status: 'finished' }, 'result_ready'],
    ['mixing', { status: 'closed' }, { status: 'mixing' }, 'mixing_and_decrypting'],
    ['decrypting', { status: 'closed' }, { status: 'decrypting' }, 'mixing_and_decrypting'],
    ['aggregating', { status: 'closed' }, { status: 'aggregating' }, 'mixing_and_decrypting'],
    ['before its start', scheduled('2026-05-11T00:00:00Z', '2026-05-12T00:00:00Z'), null, 'vr_scheduled'],
    ['within its schedule', scheduled('2026-05-10T00:00:00Z', '2026-05-11T00:00:00Z'), null, 'voting_in_progress'],
    ['exactly at its start', scheduled('2026-05-10T12:00:00Z', '2026-05-11T00:00:00Z'), null, 'voting_in_progress'],
    ['exactly at its end', scheduled('2026-05-09T00:00:00Z', '2026-05-10T12:00:00Z'), null, 'voting_in_progress'],
    ['after its end', scheduled('2026-05-08T00:00:00Z', '2026-05-09T00:00:00Z'), null, 'voting_not_in_progress'],
    ['scheduled without a schedule', { status: 'scheduled' }, null, 'voting_in_progress'],
    ['scheduled with a null schedule', { status: 'scheduled', schedule: null }, null, 'voting_in_progress'],
    ['scheduled with unreadable times', scheduled('soon', 'later'), null, 'voting_in_progress'],
    ['scheduled with times that are not texts', scheduled(2027, { at: 0 }), null, 'voting_in_progress'],
    ['started, without an end', scheduled('2026-05-10T00:00:00Z', undefined), null, 'voting_in_progress'],
    ['ahead, without an end', scheduled('2026-05-11T00:00:00Z', undefined), null, 'vr_scheduled'],
    ['without a start, before its end', scheduled(undefined, '2026-05-11T00:00:00Z'), null, 'voting_in_progress'],
    ['without a start, after its end', scheduled('', '2026-05-09T00:00:00Z'), null, 'voting_not_in_progress'],
    ['an unreadable start, after its end', scheduled('soon', '2026-05-09T00:00:00Z'), null, 'voting_not_in_progress'],
    ['open', { status: 'open' }, { status: 'pending' }, 'voting_in_progress'],
    ['closed', { status: 'closed' }, null, 'voting_not_in_progress'],
    ['of an unknown status', { status: 'paused' }, null, 'voting_not_in_progress'],
  ])('%s', (_, round, report, key) => {
    expect(votingRoundStatusKey(round, report, now)).toBe(key);
  });

  it('reads the latest report of the round, by id', () => {
    const reports = [
      { id: 3, votingRoundReference: 'a', status: 'mixing' },
      { id: 9, votingRoundReference: 'b', status: 'finished' },
      { id: 12, votingRoundReference: 'a', status: 'finished' },
      { id: 5, votingRoundReference: 'a', status: 'decrypting' },
    ];
    expect(latestVotingRoundReport(reports, 'a').id).toBe(12);
    expect(latestVotingRoundReport(reports, 'c')).toBeNull();
    expect(latestVotingRoundReport(undefined, 'a')).toBeNull();
  });
});
