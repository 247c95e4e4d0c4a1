// The upgrading feature has no lobby dialog of its own yet: its overlays are opened by the bag.
namespace qarn::features {

void registerUpgrading() { }

} // namespace qarn::features
