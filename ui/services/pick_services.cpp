// The pick lists' services as the floors above installed them.
#include "ui/services/pick_services.h"

namespace {

PickListServices gServices;

} // namespace

void PickListInstallServices(const PickListServices& services) {
  gServices = services;
}

const PickListServices& PickListGetServices() {
  return gServices;
}
