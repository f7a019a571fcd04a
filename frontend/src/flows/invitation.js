// The invitation code: Base64 of a JSON object {token, orchestratorAuthority, curveName}.
import { failureEntry, MISSING_TOKEN } from './error_entries.js';

// Gives the error entries for `code` and the invitation to keep: the newly decoded one, or
// `previous` when the code is empty or could not be decoded.
export function decodeInvitation(code, previous = null) {
  if (code === '') return { errors: [], decodedInvitation: previous };
  try {
    // atob is the forgiving Base64 decoder: it ignores ASCII white space, line breaks included,
    // and gives each byte as one character.
    const invitation = JSON.parse(atob(code));
    const errors = invitation.token ? [] : [MISSING_TOKEN];
    return { errors, decodedInvitation: invitation };
  } catch (failure) {
    return { errors: [failureEntry(failure)], decodedInvitation: previous };
  }
}
