// The readers of the redeem-code and lending replies: whatever the input, they
// return plain lists, the exchange outcome has its five lists, and the
// activation results come out in the order of their codes.
#include "FuzzSupport.h"

#include "lending/AuthorizationRequests.h"
#include "redeem/RedeemRequests.h"
#include "web_api/WebApiReply.h"

#include <QJsonArray>
#include <QJsonObject>

// One body goes through each reader in turn, whichever reply it resembles, so the readers also
// meet objects with missing or foreign fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray body = FuzzSupport::bytes(data, size);
    const WebApiReply reply = WebApiReply::parse(body);
    const QJsonObject object = reply.object();

    const RedeemHistoryPage history = RedeemRequests::readHistory(object);
    // The total comes from the input and may be any number the reader lets through; the page count
    // made from it must still not be negative.
    if (RedeemRequests::pageCount(history.total) < 0)
        FuzzSupport::fail("a negative page count");
    for (const RedeemCheckEntry &entry : RedeemRequests::readCheck(reply.data().toArray())) {
        if (entry.code.isEmpty())
            FuzzSupport::fail("a checked code without its text");
    }
    if (RedeemRequests::readActivateResult(reply.dataObject()).size() != RedeemRequests::ResultListCount)
        FuzzSupport::fail("an exchange outcome without its five lists");

    const AuthorizationRequests::AuthLists lists = AuthorizationRequests::readAuthList(reply.dataObject());
    for (const AuthorizationItem &item : lists.lentOut + lists.borrowed) {
        // The kind follows from the code: an empty authcode requires byAccount 1, any other text
        // requires 0. Both directions of lending are held to it.
        if (item.byAccount != (item.authcode.isEmpty() ? 1 : 0))
            FuzzSupport::fail("a lending whose kind disagrees with its code");
    }
    const QList<AuthCodeResult> results = AuthorizationRequests::readActivationResults(reply.dataObject());
    // Starts at 1 to compare each result with the one before, so lists of none or one pass. Case
    // is ignored and equal codes are allowed: "a1", "A1", "b0" is in order.
    for (int i = 1; i < results.size(); ++i) {
        if (results.at(i).code.toLower() < results.at(i - 1).code.toLower())
            FuzzSupport::fail("activation results out of order");
    }
    // Takes the whole body as typed text; the result is dropped, as only getting through the call
    // matters.
    AuthorizationRequests::authCodeValue(QString::fromUtf8(body));
    return 0;
}
