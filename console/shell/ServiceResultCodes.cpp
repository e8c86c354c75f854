/*
 * Turns the service's result codes into text and into session-wide messages. Codes are zero or
 * negative, and the negated code is the index into one table of translation keys, so the order of
 * that table is part of the contract. The two functions work independently: looking up a text
 * posts nothing, and checkSessionError posts a message without producing text. A reply handler
 * therefore has to call both if it wants both effects.
 */
#include "shell/ServiceResultCodes.h"

#include "bus/MessageCenter.h"

#include <QCoreApplication>
#include <QVariant>

namespace {
// Index i holds the key of code -i.
const char *const resultCodeKeys[] = {
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_NoError"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Argument_Invalid"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Account_Exists"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Register_Account"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Login_Account"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Login_Account_Too_Many"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Signature_Invalid"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Change_Password"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Invalid_Smscode"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Bind_Phonenumber"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Account_Not_Exists"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_Account_Has_Phonenumber"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Mysql_Modify_Error"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Mysql_Query_Error"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Mysql_Query_Empty"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Nopaid"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Noresponse"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Send_Code_Too_Many"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Price_Refreshed"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Guest_Refreshed"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Op_Too_Many"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Server_Is_Under_Maintenance"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Device_Is_Not_In_NormalRunning"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Outmigration_Too_Many"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Device_Sold_Out"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Device_Almost_Expired"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Device_Is_Cloning"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Exist_Activate_Device"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Bind_Thirdparty_Failed"),
    QT_TRANSLATE_NOOP("QObject", "Tips_User_Tried"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Operation_Frequent_Try_Later"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Setmeal_Type_Error"),
    QT_TRANSLATE_NOOP("QObject", "Tips_No_Free_Phone_Error"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Setmeal_Not_For_Sale"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Phone_Number_Not_Registered"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Phone_Number_Not_Registered"),
    QT_TRANSLATE_NOOP("QObject", "Tips_OperatorTokenExpired"),
    QT_TRANSLATE_NOOP("QObject", "Tips_AnotherUserHasLogin"),
    QT_TRANSLATE_NOOP("QObject", "Tips_AreaForbidden"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_UnKnownError"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_UnKnownError"),
    QT_TRANSLATE_NOOP("QObject", "Tips_Error_UnKnownError"),
    QT_TRANSLATE_NOOP("QObject", "Tips_AccountForbidden"),
};
// The size is cast to int before the minus sign because sizeof is unsigned and negating it would
// wrap. With the 43 entries above this gives -43 + 1 = -42, the code of the last entry. It follows
// the table by itself when keys are appended.
constexpr int lowestKnownCode = -int(sizeof(resultCodeKeys) / sizeof(resultCodeKeys[0])) + 1;
} // namespace

QString errorCodeText(int rc)
{
    const char *key = "Tips_Error_UnKnownError";
    // The range test comes before the negation, so the index stays within the table for every int.
    // For example, -21 picks entry 21, Tips_Server_Is_Under_Maintenance, while 5 or -43 keeps the
    // unknown-error key.
    if (rc <= 0 && rc >= lowestKnownCode)
        key = resultCodeKeys[-rc];
    // The context must stay "QObject", the one the table's keys are marked with, or their
    // translations are not found; Qt then returns the key itself.
    return QCoreApplication::translate("QObject", key);
}

bool checkSessionError(int rc)
{
    if (rc == -4 || rc == -42 || rc == -37 || rc == -36) {
        // The message carries the address of this local, which is valid only until the block ends,
        // so a receiver must copy the code to keep it.
        QVariant code(rc);
        MessageCenter::defaultCenter()->postModuleMessage("REQUEST_USER_LOGOUT", &code);
        return true;
    }
    if (rc == -21) {
        MessageCenter::defaultCenter()->postModuleMessage("REQUEST_SERVER_UNDER_MAINTENANCE", nullptr);
        return true;
    }
    return false;
}
