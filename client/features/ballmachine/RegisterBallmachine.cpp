// The reward reveal scene has no lobby entry of its own: the features whose draws and grants
// reveal pets link this library and push the scene themselves, so nothing is registered yet.
namespace qarn::features {

void registerBallmachine() { }

} // namespace qarn::features
