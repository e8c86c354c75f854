// The script list a phone sends: name###middle###seconds lines, names taken
// from the right.
#include "FuzzSupport.h"

#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptNames.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    // The text ends at the first zero byte, as a C string would. Without one, indexOf gives -1 and
    // the whole input is used.
    const int nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    for (const RecordData &script : ScriptFilesManager::parseScriptList(text, QStringLiteral("no/such/info.ini"))) {
        if (!ScriptNames::isPlainFileName(script.name))
            FuzzSupport::fail("a listed name that is no plain file name");
        // The list carries seconds and createTime is held in thousandths, so 5 seconds must read
        // as 5000; a value such as 5001 fails here.
        if (script.createTime % 1000 != 0)
            FuzzSupport::fail("a creation time that is not whole seconds");
    }
    return 0;
}
