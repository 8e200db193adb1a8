// A service with no methods of its own: every call to it gets the unknown-method reply.

include "shared.thrift"

namespace cpp pro.ferlo.aas.cross.client.authorization.service

service AuthorizationService extends shared.SharedService {
}
