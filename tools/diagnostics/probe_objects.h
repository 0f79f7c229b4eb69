// The diagnostics tool's own minimal SAPI objects: a voice token whose
// "Attributes" key names the probed voice, and an output site that collects the
// engine's audio. Everything else they are asked gets a fixed answer.
#ifndef PNX07_PROBE_OBJECTS_H
#define PNX07_PROBE_OBJECTS_H

#include "engine_contract.h"
#include <cstddef>

// A new token (one reference, the caller's) for the voice and firmware given;
// null when memory runs out.
ISpObjectToken* CreateProbeToken(const wchar_t* voiceId, const wchar_t* firmwareTag);

// A new site (one reference, the caller's) with no audio; null when memory runs out.
ISpTTSEngineSite* CreateProbeSite();

// Bytes written so far to a site made by CreateProbeSite.
size_t ProbeSiteAudioLength(ISpTTSEngineSite* site);

#endif
