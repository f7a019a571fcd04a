// The lists of the trustee channel's key-ceremony messages, read into the front end's records.
// The orchestrator is outside input: a list or entry of another shape throws an Error that names
// where it is, never a value, before any step takes it. Only the members named here are taken.

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

function readList(list, name, readEntry) {
  if (!Array.isArray(list)) throw new Error(`${name} is not a list`);
  return list.map((entry, index) => {
    const where = `${name}[${index}]`;
    if (!isRecord(entry)) throw new Error(`${where} is not an object`);
    return readEntry(entry, where);
  });
}

function text(entry, member, where) {
  const value = entry[member];
  if (typeof value !== 'string') throw new Error(`${where}.${member} is not a text`);
  return value;
}

function readCoefficient(entry, where) {
  if (!Number.isInteger(entry.degree)) throw new Error(`${where}.degree is not an integer`);
  return { degree: entry.degree, coefficient: text(entry, 'coefficient', where) };
}

// Each {id, publicKey, coefficients} becomes {uuid, publicKey, coefficients}.
export const readTrusteeCredentials = (list) => readList(list, 'trusteeCredentials', (entry, where) => ({
  uuid: text(entry, 'id', where),
  publicKey: text(entry, 'publicKey', where),
  coefficients: readList(entry.coefficients, `${where}.coefficients`, readCoefficient),
}));

// Each {fromTrusteeId, toTrusteeId, cryptogram} becomes {fromTrusteeUUID, toTrusteeUUID, cryptogram}.
export const readPartialSecrets = (list) => readList(list, 'partialSecrets', (entry, where) => ({
  fromTrusteeUUID: text(entry, 'fromTrusteeId', where),
  toTrusteeUUID: text(entry, 'toTrusteeId', where),
  cryptogram: text(entry, 'cryptogram', where),
}));
