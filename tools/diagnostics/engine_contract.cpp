// The engine's class identifier, asked for directly from its DllGetClassObject.
#include "engine_contract.h"

EXTERN_C const CLSID EngineClassId = {
    0x5a1c7e39, 0x2b64, 0x4f0d, {0x9c, 0x83, 0x71, 0xe2, 0xd4, 0xb6, 0xa0, 0x5f}};
