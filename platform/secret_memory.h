#pragma once

namespace diary {

// Called before a secret (the sync's password) is read, typed or sent: the process no
// longer writes core dumps, nor lets another process of the user read its memory (Linux:
// prctl PR_SET_DUMPABLE 0), for the rest of its life. A secret's copies (the typed text,
// the encoded header of each request) stay in memory freed but not cleared, so the process
// stays so even when the secret is no longer used, as password managers do. Elsewhere it
// does nothing.
void keepSecretsOutOfCoreDumps();

// Whether the process may write a core dump (always true where the call above does nothing).
bool processDumpable();

}  // namespace diary
