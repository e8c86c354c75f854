#include "shell/ServiceResultCodes.h"

#include "bus/MessageCenter.h"

#include <QCoreApplication>
#include <QVariant>

namespace {
// Index i holds the key of code -i.
const char *const resultCodeKeys[] = {
    "Tips_Error_NoError",
    "Tips_Error_Argument_Invalid",
    "Tips_Error_Account_Exists",
    "Tips_Error_Register_Account",
    "Tips_Error_Login_Account",
    "Tips_Error_Login_Account_Too_Many",
    "Tips_Error_Signature_Invalid",
    "Tips_Error_Change_Password",
    "Tips_Error_Invalid_Smscode",
    "Tips_Error_Bind_Phonenumber",
    "Tips_Error_Account_Not_Exists",
    "Tips_Error_Account_Has_Phonenumber",
    "Tips_Mysql_Modify_Error",
    "Tips_Mysql_Query_Error",
    "Tips_Mysql_Query_Empty",
    "Tips_Nopaid",
    "Tips_Noresponse",
    "Tips_Send_Code_Too_Many",
    "Tips_Price_Refreshed",
    "Tips_Guest_Refreshed",
    "Tips_Op_Too_Many",
    "Tips_Server_Is_Under_Maintenance",
    "Tips_Device_Is_Not_In_NormalRunning",
    "Tips_Outmigration_Too_Many",
    "Tips_Device_Sold_Out",
    "Tips_Device_Almost_Expired",
    "Tips_Device_Is_Cloning",
    "Tips_Exist_Activate_Device",
    "Tips_Bind_Thirdparty_Failed",
    "Tips_User_Tried",
    "Tips_Operation_Frequent_Try_Later",
    "Tips_Setmeal_Type_Error",
    "Tips_No_Free_Phone_Error",
    "Tips_Setmeal_Not_For_Sale",
    "Tips_Phone_Number_Not_Registered",
    "Tips_Phone_Number_Not_Registered",
    "Tips_OperatorTokenExpired",
    "Tips_AnotherUserHasLogin",
    "Tips_AreaForbidden",
    "Tips_Error_UnKnownError",
    "Tips_Error_UnKnownError",
    "Tips_Error_UnKnownError",
    "Tips_AccountForbidden",
};
constexpr int lowestKnownCode = -int(sizeof(resultCodeKeys) / sizeof(resultCodeKeys[0])) + 1;
} // namespace

QString errorCodeText(int rc)
{
    const char *key = "Tips_Error_UnKnownError";
    if (rc <= 0 && rc >= lowestKnownCode)
        key = resultCodeKeys[-rc];
    return QCoreApplication::translate("QObject", key);
}

bool checkSessionError(int rc)
{
    if (rc == -4 || rc == -42 || rc == -37 || rc == -36) {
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
