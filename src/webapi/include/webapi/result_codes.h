#pragma once

// The one table of web-session result codes: the returns of the WebAPI_ exports, the lParam of
// the result message and the out-values where so marked. The web meeting plug-in reads them too.
namespace webapi {

enum ResultCode : int {
    WEBAPI_OK = 1,
    WEBAPI_BUSY = 2,
    WEBAPI_NO_TASK_DATA = 3,
    WEBAPI_FAILED = 4,
    WEBAPI_EMPTY_LINK = 50,
    WEBAPI_NO_TARGET = 51,
    WEBAPI_NOT_INSTALLED = 100,
    WEBAPI_PASSWORD_REQUIRED = 101,
    WEBAPI_KEY_FAILED = 150,
    WEBAPI_REQUEST_FAILED = 151,
    WEBAPI_HEX_FAILED = 152,
    WEBAPI_BAD_TASK_DATA = 153,
    WEBAPI_DECRYPT_FAILED = 154,
    WEBAPI_NO_STATUS = 180,
    WEBAPI_SERVER_S001 = 181,
    WEBAPI_SERVER_S002 = 182,
    WEBAPI_SERVER_U001 = 183,
    WEBAPI_SERVER_P001 = 184,
    WEBAPI_SERVER_J001 = 185,
    WEBAPI_WRONG_PASSWORD = 200,
    WEBAPI_CLIENT_MISSING = 201,
    WEBAPI_CLIENT_RUNNING = 202,
    WEBAPI_LAUNCH_FAILED = 203,
    WEBAPI_CLIENT_TIMEOUT = 204,
};

}  // namespace webapi
