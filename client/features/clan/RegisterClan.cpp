// The clan feature's registrations. The feature has no screen the lobby hosts yet, so it installs
// no factory.
namespace qarn::features {

void registerClan() {}

} // namespace qarn::features
