// The start text a phone window is given on its command line or standard
// input, and the parameters read from it. Bit 0 of the first byte: the rest
// is the JSON itself, enciphered here as the console would, so that the
// fuzzer reaches the parameters; else the rest is the text as it stands.
#include "FuzzSupport.h"

#include "util/StartCmdCipher.h"
#include "util/StartParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzSupport::ensureApplication();
    QByteArray text = FuzzSupport::bytes(data + 1, size - 1);
    if (data[0] & 1)
        text = encryptorChiperString(text).toBase64();
    QJsonParseError error;
    const QJsonObject object = decodeStartText(text, &error);
    const PhoneStartParams params = PhoneStartParams::fromJson(object);
    params.effectiveDeviceType();
    if (error.error != QJsonParseError::NoError && !object.isEmpty())
        FuzzSupport::fail("a parse error with parameters");
    return 0;
}
