// The orchestrator's state for the walk through the views: one election in the key ceremony and
// one with a board, its voting rounds, reports, result orchestrators and packages. Times are
// relative to `now` so that the schedules and elapsed times read the same on every run.

export const ELECTION_TITLE = {
  en: 'City council election 2026',
  de: 'Stadtratswahl 2026',
  ar: 'انتخابات المجلس البلدي 2026',
  cy: 'Etholiad cyngor y ddinas 2026',
};

export const TRUSTEES = [
  { uuid: '6f1c2a9e-0b7d-4c51-9e3a-1d2f3a4b5c6d', name: 'Ada Lindqvist' },
  { uuid: '7a2d3b0f-1c8e-4d62-8f4b-2e3f4a5b6c7e', name: 'Björn Castellanos' },
  { uuid: '8b3e4c1a-2d9f-4e73-9a5c-3f4a5b6c7d8f', name: 'Carys ap Gwilym' },
];

const at = (now, minutes) => new Date(now.getTime() + minutes * 60_000).toISOString();

// A trustee in the key ceremony; `connected` lists who is present.
export function keyCeremonyState(orchestratorId, { workflowState = 'sign_up', connected = [0] } = {}) {
  return {
    orchestrator: { id: orchestratorId, workflowState },
    election: { title: ELECTION_TITLE },
    trustees: TRUSTEES.map((trustee, index) => ({ ...trustee, connected: connected.includes(index) })),
    votingRounds: [],
    votingRoundReports: [],
    contests: [],
  };
}

const contests = [
  {
    id: 1,
    reference: 'mayor',
    title: { en: 'Mayor', de: 'Bürgermeisterin', ar: 'رئيس البلدية', cy: 'Maer' },
    resultMethod: 'majority',
    resultPercentages: true,
    seats: 1,
  },
  {
    id: 2,
    reference: 'council',
    title: { en: 'City council', de: 'Stadtrat', ar: 'المجلس البلدي', cy: 'Cyngor y ddinas' },
    resultMethod: 'prioritization',
    seats: 2,
  },
];

const option = (reference, title, count, extra = {}) => ({ reference, title, count, ...extra });

const mayorResult = {
  resultData: { optionCounts: { hansen: 412, okafor: 288, blank: 37 } },
  resultDataForDisplay: [
    option('hansen', { en: 'Ingrid Hansen' }, 412, { elected: true }),
    option('okafor', { en: 'Chidi Okafor' }, 288),
    option('blank', { en: 'Blank', de: 'Leer', ar: 'ورقة بيضاء', cy: 'Gwag' }, 37),
  ],
  voterCounts: { excludedCount: 4 },
};

const councilResult = {
  resultData: { optionCounts: { moreau: 301, tanaka: 254, novak: 182 }, distributionNo: 146 },
  resultDataForDisplay: [
    option('moreau', { en: 'Élise Moreau' }, 301, { elected: true, rounds: [{ count: 301, elected: true }, { count: 301, elected: true }] }),
    option('tanaka', { en: 'Kenji Tanaka' }, 254, { elected: true, rounds: [{ count: 254 }, { count: 290, elected: true }] }),
    option('novak', { en: 'Petra Novák' }, 182, { rounds: [{ count: 182 }, { count: 146 }] }),
  ],
  voterCounts: { excludedCount: 2 },
};

// An election with a board after the key ceremony: a round scheduled ahead, a closed round whose
// result is being computed (reports 2 and 3, the later one holding the cards), a round with a
// published result, and an archived round that is never listed.
export function resultCeremonyState(orchestratorId, now, me = TRUSTEES[0].uuid) {
  const [, second, third] = TRUSTEES.map((trustee) => trustee.uuid);
  const packages = (resultOrchestratorId, validated, extra = []) => [
    { id: resultOrchestratorId * 10 + 1, resultOrchestratorId, trusteeUUID: me, status: validated > 0 ? 'finished' : 'pending', packageValidation: validated > 0 ? {} : undefined },
    { id: resultOrchestratorId * 10 + 2, resultOrchestratorId, trusteeUUID: second, status: validated > 1 ? 'finished' : 'pending', packageValidation: validated > 1 ? {} : undefined },
    ...extra,
  ];
  return {
    orchestrator: { id: orchestratorId, workflowState: 'ceremony_finished' },
    election: { title: ELECTION_TITLE, boardSlug: 'city-council-2026' },
    trustees: TRUSTEES.map((trustee, index) => ({ ...trustee, connected: index !== 2 })),
    contests,
    votingRounds: [
      {
        id: 1,
        reference: 'winter',
        title: { en: 'Winter by-election', de: 'Winter-Nachwahl', ar: 'الانتخابات الفرعية الشتوية', cy: 'Isetholiad y gaeaf' },
        status: 'scheduled',
        schedule: { from: at(now, 7 * 24 * 60), to: at(now, 8 * 24 * 60) },
        contestReferences: ['mayor'],
        createdAt: at(now, -60),
      },
      {
        id: 2,
        reference: 'autumn',
        title: { en: 'Autumn round', de: 'Herbstrunde', ar: 'جولة الخريف', cy: 'Rownd yr hydref' },
        status: 'closed',
        contestReferences: ['mayor', 'council'],
        createdAt: at(now, -3 * 24 * 60),
      },
      {
        id: 3,
        reference: 'spring',
        title: { en: 'Spring round', de: 'Frühjahrsrunde', ar: 'جولة الربيع', cy: 'Rownd y gwanwyn' },
        status: 'closed',
        contestReferences: ['mayor', 'council'],
        createdAt: at(now, -200 * 24 * 60),
      },
      {
        id: 4,
        reference: 'trial',
        title: { en: 'Trial round' },
        status: 'closed',
        archived: true,
        contestReferences: ['mayor'],
        createdAt: at(now, -400 * 24 * 60),
      },
    ],
    votingRoundReports: [
      { id: 2, votingRoundReference: 'autumn', status: 'decrypting' },
      { id: 3, votingRoundReference: 'autumn', status: 'mixing' },
      { id: 1, votingRoundReference: 'spring', status: 'finished', publishedAt: at(now, -190 * 24 * 60), colorElected: true },
    ],
    // Listed against the round's contest order, which the cards must follow.
    resultOrchestrators: [
      { id: 32, contestReference: 'council', votingRoundReportId: 3, status: 'mixing', overallProgress: 0.25, createdAt: at(now, -12) },
      { id: 31, contestReference: 'mayor', votingRoundReportId: 3, status: 'decrypting', overallProgress: 0.7, createdAt: at(now, -95) },
      { id: 11, contestReference: 'mayor', votingRoundReportId: 1, status: 'finished', result: mayorResult, createdAt: at(now, -190 * 24 * 60) },
      { id: 12, contestReference: 'council', votingRoundReportId: 1, status: 'finished', result: councilResult, createdAt: at(now, -190 * 24 * 60) },
    ],
    mixingPackages: [
      ...packages(31, 2, [{ id: 313, resultOrchestratorId: 31, trusteeUUID: third, status: 'cancelled' }]),
      ...packages(32, 1),
    ],
    decryptionPackages: packages(31, 1),
  };
}

// An invitation to the orchestrator at `orchestratorUrl`, as the registration view takes it.
export function invitationCode(orchestratorUrl) {
  const invitation = { token: 'invitation-7c41', orchestratorAuthority: orchestratorUrl, curveName: 'secp256k1' };
  return Buffer.from(JSON.stringify(invitation)).toString('base64');
}

// The key-file record that the native side reads for a returning trustee.
export function keyFileRecord(trustee, orchestratorAuthority) {
  return {
    orchestratorId: trustee.orchestratorId,
    uuid: trustee.uuid,
    name: trustee.name,
    email: trustee.email,
    cableToken: trustee.cableToken,
    orchestratorAuthority,
    curveName: 'secp256k1',
    privateKey: '1f'.repeat(32),
    publicKey: `02${'ab'.repeat(32)}`,
    electionPublicKey: `03${'cd'.repeat(32)}`,
    secretShare: '2e'.repeat(32),
  };
}
