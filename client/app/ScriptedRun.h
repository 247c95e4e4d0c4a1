#pragma once
// A run of the client without a person, for tests: when the environment variable QARN_SCRIPTED_RUN
// names a folder, the client
//   - writes "splash.png" once the splash has shown for a second,
//   - confirms the asset update dialog when it offers a download,
//   - writes "boot-download.png" on the first frame the boot scene downloads,
//   - writes "hand-over.png" when the boot scene hands over to the home scene, then quits,
//   - quits at once, logging the dialog's message, when any other dialog opens,
//   - gives up after QARN_SCRIPTED_RUN_SECONDS (default 120) of wall time,
// and writes "result.txt": "hand-over", "dialog" or "timeout". The process then exits with 0 only
// for "hand-over".
// With QARN_SCRIPTED_RUN_ACCOUNT=NAME as well, the run walks on past the home scene instead of
// quitting there: "home.png", registers NAME (password "matkhau!9") with "register.png", logs in,
// picks the female card and a name made from the account with "create-character.png", starts, writes
// "loading.png" once the bar is half full and "lobby-hand-over.png" when the loading scene hands
// over to the lobby and it has entered, then quits with "lobby-hand-over" (exit 0); a refused step
// ends in "dialog". With QARN_SCRIPTED_RUN_LOBBY_WALK=1 it goes on in the lobby: taps the walk path
// to the right of the character through the window, waits until the character has arrived and
// writes "lobby.png", then taps the stamina pill, buys stamina with diamonds in its prompt, writes
// "stamina.png" once the prompt shows the purchase, uses a stamina potion from the bag
// ("inventory.png"), enchants the worn sword ("enchant.png") and quits with "lobby-walk". With QARN_SCRIPTED_RUN_ADVENTURE_BATTLE=1 instead,
// it starts the first adventure stage at the server from the lobby, lets the loading scene and the
// battle run (at the highest unlocked speed), picks the first card when the result offers a choice,
// writes "result.png", taps the result's confirmation through the window, and once the battle has
// handed back to the lobby writes "battle-lobby.png" and quits with "adventure-battle". With
// QARN_SCRIPTED_RUN_PET_HANDBOOK=1 instead, it opens the pet handbook from the lobby, taps its fire
// tab through the window and writes "pet-handbook.png", taps Zizerav's card (51230), waits for the
// preview's stats from the server, writes "pet-handbook-preview.png" and quits with "pet-handbook".
// With QARN_SCRIPTED_RUN_ARENA_BATTLE=1 instead, it waits until the character has level 12 (refreshing
// its profile), opens the arena from the lobby's launcher, taps the first opponent's challenge and
// the fight through the window, plays the battle the same way and, back in the arena, writes
// "arena.png" once the state shows a new rank, then quits with "arena-battle". With
// QARN_SCRIPTED_RUN_GUARDIAN=1 instead, it waits for level 13 the same way, opens the guardian from the
// lobby, taps its first orb's upgrade through the window, writes "guardian.png" once the risen
// maturity shows and quits with "guardian". With QARN_SCRIPTED_RUN_BALL_MACHINE=1 instead, it opens
// the ball machine from the lobby, taps the premium machine's free draw through the window, watches
// the spin animation and the reveal scene ("ball-machine-reveal.png"), closes it and, back in the
// dialog with the new countdown and the HUD's timer, writes "ball-machine.png" and quits with
// "ball-machine".
// With QARN_SCRIPTED_RUN_ACTIVITIES=1 instead, it opens the activities hub from the lobby, taps its
// gifts tab and lunch's claim through the window, writes "activities.png" once the claimed stamp
// shows (the toast and the stamina before and after go to the log) and quits with "activities".
// With QARN_SCRIPTED_RUN_SHOP=1 instead, it opens the shop from the lobby, taps the
// first item's price through the window and confirms the chooser, writes "shop.png" once the HUD
// shows the new coins, closes the shop, taps the profile's VIP button, writes "vip.png" once the
// VIP screen has the server's gifts and quits with "shop".
// The run itself is the walk library's (walk/Run.h, its way in walk/WayIn.h, walk/LobbyWalk.h and
// the legs in walk/legs/); this class installs it from the environment and gives its exit code.
#include <string>

namespace qarn::app {

class ScriptedRun {
public:
    // True when the variable is set; the run is then watched from the director's scheduler.
    static bool installFromEnvironment();
    static bool active();
    // The exit code of a scripted run whose application loop returned `runResult`.
    static int exitCode(int runResult);
};

} // namespace qarn::app
