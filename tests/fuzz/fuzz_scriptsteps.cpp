// A script file's lines, as the combiner and the simulated phone read them:
// every step read is written back and read again unchanged.
#include "FuzzSupport.h"

#include "scripts/ScriptStep.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVector<ScriptStep> steps = parseScriptSteps(FuzzSupport::bytes(data, size));
    for (const ScriptStep &step : steps) {
        if (step.type < ScriptStep::Other || step.type > ScriptStep::CloseApp)
            FuzzSupport::fail("a step type outside the table");
        const QVector<ScriptStep> again = parseScriptSteps(formatScriptStep(step, 42));
        if (again.size() != 1 || again.first().type != step.type || again.first().data != step.data
            || again.first().time != 42)
            FuzzSupport::fail("a step that does not read back as written");
    }
    return 0;
}
