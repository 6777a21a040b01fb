/*
 * Assembles the one list of models that the tool turns into scenery files. Each entry pairs a name
 * with a callable, and nothing in the table is built while the list is made: main walks the list
 * in order, calls build on each entry, bakes occlusion and saves the result under the entry's
 * name. Entries come from the table here, the coloured jumps made in a loop, and the lists
 * returned by the natural, freeride and far landscape functions. Names need to be unique across
 * all these sources, because two equal names would lead to the same output path.
 */
#include "tools/scenery_gen/kit.h"

namespace sg {

std::vector<KitModel> KitModels() {
    using namespace paint;
    // The palettes are locals, so the lambdas below take them with [=]. A reference capture would
    // dangle, since main runs the builders after this function has returned.
    const std::vector<vec3> pinks = {{0.95f, 0.38f, 0.5f}, {1, 0.9f, 0.92f}, {0.85f, 0.2f, 0.35f}};
    const std::vector<vec3> mixed = {{0.95f, 0.35f, 0.45f}, {1, 0.85f, 0.3f}, {0.95f, 0.95f, 0.95f}, {0.7f, 0.4f, 0.9f}};
    const std::vector<vec3> reds = {{0.9f, 0.15f, 0.15f}, {0.98f, 0.96f, 0.94f}};
    // Functions without parameters go in directly and the rest are wrapped to fix their arguments.
    // Reeds needs a lambda although its parameter has a default, because std::function<Model()>
    // cannot apply default arguments. Where a builder takes a name, it repeats the entry's own, as
    // only the entry's name decides the file and what --only matches.
    std::vector<KitModel> k = {
        {"Stable", Stable},
        {"SaddleHouse", SaddleHouse},
        {"RidingHall", RidingHall},
        {"Farmhouse", Farmhouse},
        {"StableBoxFront", StableBoxFront},
        {"StableBoxDoor", StableBoxDoor},
        {"StableBoxWall", StableBoxWall},
        {"StableBackWall", StableBackWall},
        {"StableAisle", StableAisle},
        {"StableCeiling", StableCeiling},
        {"StrawBedding", StrawBedding},
        {"HayPile", HayPile},
        {"StableLamp", StableLamp},
        {"NameBoard", NameBoard},
        {"WallBucket", WallBucket},
        {"SaddleRackWall", SaddleRackWall},
        {"TackRoomWall", TackRoomWall},
        {"TackWindow", TackWindow},
        {"BridleHooks", BridleHooks},
        {"BlanketRail", BlanketRail},
        {"TackMirror", TackMirror},
        {"TackTrunk", TackTrunk},
        {"GroomingShelf", GroomingShelf},
        {"HorseMat", HorseMat},
        {"ArenaFloor", ArenaFloor},
        {"FencePaddock", FencePaddock},
        {"FencePaddockPost", FencePaddockPost},
        {"FenceArena", FenceArena},
        {"FenceArenaPost", FenceArenaPost},
        {"GatePaddock", [] { return Gate("GatePaddock", mat::Wood); }},
        {"GateArena", [] { return Gate("GateArena", mat::BoardsWhite); }},
        {"HayBaleRound", HayBaleRound},
        {"HayBaleSquare", HayBaleSquare},
        {"HayStack", HayStack},
        {"HayRack", HayRack},
        {"WaterTrough", WaterTrough},
        {"WaterTub", WaterTub},
        {"Bucket", [] { return Bucket("Bucket", vec3(1), false); }},
        {"BucketRed", [] { return Bucket("BucketRed", Red, true); }},
        {"BucketBlue", [] { return Bucket("BucketBlue", Blue, true); }},
        {"BucketGreen", [] { return Bucket("BucketGreen", Green, true); }},
        {"Barrel", Barrel},
        {"FlowerPlanterPink", [=] { return FlowerPlanter("FlowerPlanterPink", pinks, 3); }},
        {"FlowerPlanterMixed", [=] { return FlowerPlanter("FlowerPlanterMixed", mixed, 4); }},
        {"FlowerPlanterRed", [=] { return FlowerPlanter("FlowerPlanterRed", reds, 5); }},
        {"RockSmall", [] { return Rock("RockSmall", vec3(0.7f, 0.45f, 0.6f), 1); }},
        {"RockMedium", [] { return Rock("RockMedium", vec3(1.4f, 0.8f, 1.1f), 2); }},
        {"RockLarge", [] { return Rock("RockLarge", vec3(2.6f, 1.5f, 2.0f), 3, 3); }},
        {"RockFlat", [] { return Rock("RockFlat", vec3(1.1f, 0.3f, 0.9f), 4); }},
        {"Bridge", Bridge},
        {"Signpost", Signpost},
        {"LampPost", LampPost},
        {"Pumpkin", Pumpkin},
        {"JackOLantern", JackOLantern},
        {"Gravestone", Gravestone},
        {"TreeBare", TreeBare},
        {"Bench", Bench},
        {"Wheelbarrow", Wheelbarrow},
        {"SaddleRack", SaddleRack},
        {"Well", Well},
        {"TreeOak", TreeOak},
        {"TreeLinden", TreeLinden},
        {"TreeApple", TreeApple},
        {"TreePoplar", TreePoplar},
        {"TreeFir", TreeFir},
        {"Bush", [] { return Bush("Bush", 1, 1.3f, {}); }},
        {"BushLarge", [] { return Bush("BushLarge", 2, 2.0f, {}); }},
        {"BushFlowering", [=] { return Bush("BushFlowering", 3, 1.4f, pinks); }},
        {"Hedge", Hedge},
        {"Reeds", [] { return Reeds(); }},
        {"Apple", Apple},
        {"Coin", Coin},
        {"GiftRedClosed", [] { return GiftClosed("GiftRedClosed", vec3(0.78f, 0.12f, 0.14f)); }},
        {"GiftRedOpen", [] { return GiftOpen("GiftRedOpen", vec3(0.78f, 0.12f, 0.14f)); }},
        {"GiftBlueClosed", [] { return GiftClosed("GiftBlueClosed", vec3(0.2f, 0.42f, 0.8f)); }},
        {"GiftBlueOpen", [] { return GiftOpen("GiftBlueOpen", vec3(0.2f, 0.42f, 0.8f)); }},
        {"GiftGreenClosed", [] { return GiftClosed("GiftGreenClosed", vec3(0.22f, 0.6f, 0.3f)); }},
        {"GiftGreenOpen", [] { return GiftOpen("GiftGreenOpen", vec3(0.22f, 0.6f, 0.3f)); }},
    };
    // The returned temporary lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (KitModel& n : NaturalJumpModels()) k.push_back(std::move(n));
    // Jumps in four colours: poles, wing stands and cavaletti.
    const std::pair<const char*, vec3> colours[] = {{"Red", Red}, {"Blue", Blue}, {"Yellow", Yellow}, {"Green", Green}};
    // Adds three entries per colour, twelve in all, grouped by colour: JumpPoleRed, JumpStandRed,
    // CavalettiRed, then JumpPoleBlue and so on.
    for (auto& [name, c] : colours) {
        // Own copies for the lambdas to capture by value, as name and c are bound to the local
        // array. The std::string also makes "JumpPole" + n a valid concatenation, which two
        // character pointers would not be.
        std::string n = name;
        vec3 col = c;
        k.push_back({"JumpPole" + n, [n, col] { return JumpPole("JumpPole" + n, col); }});
        k.push_back({"JumpStand" + n, [n, col] { return JumpStand("JumpStand" + n, col); }});
        k.push_back({"Cavaletti" + n, [n, col] { return Cavaletti("Cavaletti" + n, col); }});
    }
    // Appended last, so the entries above keep their positions when these lists grow.
    for (KitModel& f : FreerideModels()) k.push_back(std::move(f));
    for (KitModel& m : FarLandscapeModels()) k.push_back(std::move(m));
    return k;
}

} // namespace sg
