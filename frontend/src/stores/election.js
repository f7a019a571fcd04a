// The front end's copy of the orchestrator's state for the trustee's election, kept up to date
// from the ceremony channel. Its workflow state chooses the view.
import { defineStore } from 'pinia';
import { computed, ref, watch } from 'vue';
import { navigate, routeForWorkflowState } from '../router/index.js';
import { logError, logWarn } from '../services/log.js';

const initialOrchestrator = () => ({ workflowState: 'initial' });

// Members the orchestrator must send and the views read as lists.
const REQUIRED_LISTS = ['trustees', 'votingRounds', 'votingRoundReports', 'contests'];
// Members that are absent until the result ceremonies begin.
const OPTIONAL_LISTS = ['resultOrchestrators', 'mixingPackages', 'decryptionPackages'];

// Record type in a path -> the list that holds its records and the member that keys them. A
// map, so that a type named like a member of every object finds nothing.
const LISTS = new Map([
  ['trustee', { list: 'trustees', key: 'uuid' }],
  ['contest', { list: 'contests', key: 'id' }],
  ['votingRound', { list: 'votingRounds', key: 'id' }],
  ['votingRoundReport', { list: 'votingRoundReports', key: 'id' }],
  ['resultOrchestrator', { list: 'resultOrchestrators', key: 'id' }],
  ['mixingPackage', { list: 'mixingPackages', key: 'id' }],
  ['decryptionPackage', { list: 'decryptionPackages', key: 'id' }],
]);

// A change under one of these names would reach the record's prototype instead of the record.
const FORBIDDEN_MEMBERS = new Set(['__proto__', 'constructor', 'prototype']);

const RUNNING_REPORT_STATES = new Set(['mixing', 'decrypting', 'aggregating']);

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

function merge(record, changes) {
  for (const member of Object.keys(changes)) {
    if (!FORBIDDEN_MEMBERS.has(member)) record[member] = changes[member];
  }
}

// Only a text is read as a time: any other value would be written out whole first.
function timeOf(record) {
  const time = typeof record?.createdAt === 'string' ? Date.parse(record.createdAt) : Number.NaN;
  return Number.isNaN(time) ? -Infinity : time;
}

export const useElectionStore = defineStore('election', () => {
  const orchestrator = ref(initialOrchestrator());
  const election = ref(undefined);
  const trustees = ref([]);
  const votingRounds = ref([]);
  const votingRoundReports = ref([]);
  const resultOrchestrators = ref([]);
  const mixingPackages = ref([]);
  const decryptionPackages = ref([]);
  const contests = ref([]);
  const lists = {
    trustees, votingRounds, votingRoundReports, resultOrchestrators, mixingPackages, decryptionPackages, contests,
  };

  // Bumped on every message that touches the orchestrator record, so the view follows the
  // workflow state also when an update leaves it as it was.
  const orchestratorRevision = ref(0);

  const sortedVotingRounds = computed(() => [...votingRounds.value].sort((a, b) => timeOf(b) - timeOf(a)));

  // The views read every entry of a list as a record: an entry of another kind is dropped, as
  // a created item of another kind is.
  function recordsOf(list, member) {
    const records = list.filter(isRecord);
    const dropped = list.length - records.length;
    if (dropped > 0) logWarn(`Full update with ${dropped} entries of ${member} that are not records; ignored`);
    return records;
  }

  function listFrom(state, member, required) {
    const value = state[member];
    if (Array.isArray(value)) return recordsOf(value, member);
    if (required || (value !== undefined && value !== null)) {
      logWarn(`Full update without a list of ${member}; taken as empty`);
    }
    return [];
  }

  function applyFullUpdate(state) {
    if (!isRecord(state)) {
      logWarn('Ignored a full update without a state');
      return;
    }
    if (isRecord(state.orchestrator)) {
      orchestrator.value = state.orchestrator;
    } else {
      logWarn('Full update without an orchestrator record; the last one is kept');
    }
    orchestratorRevision.value++;
    trustees.value = listFrom(state, 'trustees', true);
    election.value = isRecord(state.election) ? state.election : undefined;
    for (const member of REQUIRED_LISTS.slice(1)) lists[member].value = listFrom(state, member, true);
    for (const member of OPTIONAL_LISTS) lists[member].value = listFrom(state, member, false);
  }

  function createItem(path, item) {
    const target = LISTS.get(path.type);
    if (!target) return;
    if (!isRecord(item)) {
      logWarn(`Ignored a new ${path.type} that is not a record`);
      return;
    }
    lists[target.list].value.push(item);
  }

  function findRecord(path) {
    if (path.type === 'orchestrator') return orchestrator.value;
    if (path.type === 'election') return isRecord(election.value) ? election.value : undefined;
    const target = LISTS.get(path.type);
    return target && lists[target.list].value.find((record) => record?.[target.key] === path.id);
  }

  function updateItem(path, changes) {
    const record = findRecord(path);
    if (!record) return;
    if (!isRecord(changes)) {
      logWarn(`Ignored an update of ${path.type} without changes`);
      return;
    }
    merge(record, changes);
    if (path.type === 'orchestrator') orchestratorRevision.value++;
  }

  function deleteItem(path) {
    const target = LISTS.get(path.type);
    if (!target) return;
    const list = lists[target.list].value;
    const index = list.findIndex((record) => record?.[target.key] === path.id);
    if (index >= 0) list.splice(index, 1);
  }

  function processData(message) {
    if (!isRecord(message)) {
      logWarn('Ignored a ceremony message that is not a record');
      return;
    }
    if (message.type === 'full_update') {
      applyFullUpdate(message.state);
      return;
    }
    if (!['create_item', 'update_item', 'delete_item'].includes(message.type)) return;
    if (!isRecord(message.path)) {
      logWarn(`Ignored a ${message.type} message without a path`);
      return;
    }
    if (message.type === 'create_item') createItem(message.path, message.item);
    else if (message.type === 'update_item') updateItem(message.path, message.changes);
    else deleteItem(message.path);
  }

  function getVotingRoundReport(votingRoundReference) {
    return votingRoundReports.value.find((report) => report?.votingRoundReference === votingRoundReference) ?? null;
  }

  function isVotingRoundInProgress(votingRoundReference) {
    return RUNNING_REPORT_STATES.has(getVotingRoundReport(votingRoundReference)?.status);
  }

  function followWorkflowState() {
    const route = routeForWorkflowState(orchestrator.value?.workflowState, election.value);
    if (!route) return;
    navigate(route).catch((error) => logError(`Navigation to ${route} failed: ${error}`));
  }

  // Only what the rule reads: a deep watch would walk every member the orchestrator sends, and
  // one nested deeply enough overflows the stack on every later change.
  watch([orchestratorRevision, () => orchestrator.value?.workflowState], followWorkflowState);

  function generateSnapshot() {
    return {
      orchestrator: orchestrator.value,
      election: election.value,
      trustees: trustees.value,
      votingRounds: votingRounds.value,
      sortedVotingRounds: sortedVotingRounds.value,
      votingRoundReports: votingRoundReports.value,
      resultOrchestrators: resultOrchestrators.value,
      mixingPackages: mixingPackages.value,
      decryptionPackages: decryptionPackages.value,
      contests: contests.value,
    };
  }

  function resetStore() {
    contests.value = [];
    trustees.value = [];
    votingRounds.value = [];
    votingRoundReports.value = [];
    resultOrchestrators.value = [];
    mixingPackages.value = [];
    decryptionPackages.value = [];
    election.value = {};
    orchestrator.value = initialOrchestrator();
    orchestratorRevision.value++;
  }

  return {
    orchestrator,
    election,
    trustees,
    votingRounds,
    votingRoundReports,
    resultOrchestrators,
    mixingPackages,
    decryptionPackages,
    contests,
    sortedVotingRounds,
    processData,
    getVotingRoundReport,
    isVotingRoundInProgress,
    generateSnapshot,
    resetStore,
  };
});
