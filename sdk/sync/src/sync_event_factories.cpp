/*
 * Defines the one shared syncEventFactories object, built with the argument 8.
 */
#include "parlo_base/static_order.h"
#include "parlo_sync/sync_base.h"

namespace parlo::manager::sync {

SyncEventFactories syncEventFactories PARLO_STATIC_OBJECT(syncEventFactories) = SyncEventFactories(8);

}  // namespace parlo::manager::sync
