// checkLevel over small levels, one table: each case is a sound level with
// one thing changed, and the lines that change must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check.h"
#include "geometry/box_corner.h"
#include "support/level_builder.h"

namespace tamro::test {
namespace {

// A sound brush: a 32-unit cube at the origin, owned by the world.
BrushRecord cube() {
    // Fields left out of the initializer take their defaults, so the box stays unturned at the
    // origin with owner index 0, the first entity. The table relies on this record giving no
    // finding by itself: whatever a case reports must come from the field it changed. A new
    // default here shifts the expected lines of nearly the whole table.
    return BrushRecord{.halfExtentX = 16, .halfExtentY = 16, .halfExtentZ = 16, .texture = texture("wall1")};
}

// Half-extents are signed and are passed on as given, so a case can ask for zero, negative or
// extreme values. The negative end reaches one further than the positive: -32768 fits the
// parameter, 32768 does not. Texture, centre, angles and owner stay those of the plain cube.
BrushRecord cube(std::int16_t hx, std::int16_t hy, std::int16_t hz) {
    BrushRecord brush = cube();
    brush.halfExtentX = hx;
    brush.halfExtentY = hy;
    brush.halfExtentZ = hz;
    return brush;
}

EntityRecord world() { return entity({R"("classname" "worldspawn")", R"("message" "hall")"}); }
EntityRecord light() { return entity({R"("classname" "light")", R"("light" "300")"}); }
// Serves as the brush entity of the table: it may own brushes without a finding, where a light or
// a player start owning one is reported. It has no origin, so its brushes stay where they are
// placed.
EntityRecord door() { return entity({R"("classname" "func_door")"}); }

// Runs the check and turns each finding into its printed line, keeping the order in which the
// check returns them. The two names become the prefixes of those lines, "t.k_b" for a brush record
// and "t.k_e" for an entity record. No entity definitions are passed, so no expected line of the
// table speaks of a classname missing from them.
std::vector<std::string> lines(const LevelData& level) {
    std::vector<std::string> result;
    for (const Finding& finding : checkLevel(level, {"t.k_b", "t.k_e"})) result.push_back(findingLine(finding));
    return result;
}

// One row of the table. A brush names its owner by a 0-based index into entities, while the
// expected lines number records from 1: a brush with owner 2 belongs to the entity reported as
// t.k_e:3. An empty expected list states that the level must give no finding at all.
struct Case {
    const char* name;
    std::vector<BrushRecord> brushes;
    std::vector<EntityRecord> entities;
    std::vector<std::string> expected;
};

// Builds the shared records first and then the table out of copies of them. A record changed here
// changes in each case that uses it, so look for its other uses before editing one. A function
// rather than a constant, because the records are put together step by step and by local helpers.
std::vector<Case> cases() {
    // Turning moves no corner further from the centre than half the box's diagonal, here 16 times
    // the square root of 3, about 27.7. So the turned box stays far from the bounds, and rounding
    // its corners must not bring a finding about its faces either.
    BrushRecord turned = cube();  // turned about all three axes, well inside the range
    turned.angleX = real6(30);
    turned.angleY = real6(45);
    turned.angleZ = real6(60);
    // The sums are 32751 + 16 = 32767 and -32752 - 16 = -32768, the two ends of the 16-bit range,
    // so nothing wraps. The ends are not judged alike: the expected line names just the four
    // corners at -32768, and 32767 passes without a word.
    BrushRecord atTop = cube();  // corners exactly at 32767 and -32768
    atTop.centerX = 32751;
    atTop.centerY = -32752;
    BrushRecord pastTop = cube(1, 1, 1);
    // With a half-extent of 1 the +X corners come to 32768, which wraps to -32768, while the -X
    // corners stay at 32766. That is why corners 2, 3, 6 and 7 are expected and the other four are
    // not.
    pastTop.centerX = 32767;
    BrushRecord pastBottom = cube(1, 1, 1);
    // The mirror of the case above on another axis: -32768 - 1 = -32769 wraps to 32767. The
    // corners with the lower Z are 3, 4, 7 and 8, so together the two records also pin which
    // corner number stands for which side.
    pastBottom.centerZ = -32768;
    // Unturned, this slab would fit into 16 bits, as 30000 is below 32767. The turn by 45 degrees
    // brings each corner onto an axis at 30000 times the square root of 2, about 42426, so all
    // eight wrap. It shows that the range must be judged after the turn and not from the
    // half-extents.
    BrushRecord wideTurned = cube(30000, 30000, 1);  // every corner 42426 from the axis
    wideTurned.angleZ = real6(45);
    // The furthest reach after the turn is 2000 * cos 1° + 2000 * sin 1°, about 1999.7 + 34.9 =
    // 2035, well below 4096. A large box at a slight angle must therefore pass without a finding.
    BrushRecord wideTilted = cube(2000, 2000, 2000);  // 1 degree: large, and within the editor's soft bounds
    wideTilted.angleZ = real6(1);
    // The corners on the +X side take the half-extent as it is, -32768, and fit. Those on the
    // other side need 32768, one more than 16 bits hold, so corners 1, 4, 5 and 8 are the ones
    // reported.
    BrushRecord fullX = cube(-32768, -16, 16);  // -(-32768) has no 16-bit value
    BrushRecord hugeAngle = cube();
    // A finite number, yet far beyond what the conversion's sine accepts, so the expected finding
    // is runtime error 207 and no corner of this box is judged. The case that uses it puts a flat
    // brush behind it, to prove that the check goes on to the next record.
    hugeAngle.angleY = real6(1e22);
    // Two things are wrong with this record on purpose. With two entities loaded the last index is
    // 1, so owner 2 leaves the brush out of the map, and the empty texture name must then go
    // unreported. If a second line appears for it, the check judged a brush that is not written.
    BrushRecord unownedBlank = cube();
    unownedBlank.ownerEntity = 2;
    unownedBlank.texture = texture("");
    // Index 1 is a door in both cases that use this record, so an owned brush is sound there. Put
    // a light at that index and the level gains the finding about a point entity that owns
    // brushes.
    BrushRecord ownedByLight = cube();
    ownedByLight.ownerEntity = 1;
    // The largest owner a 16-bit field can hold. Read as a signed number it would become -1 and
    // could slip under a comparison with the last index; the expected line prints 65535, so the
    // index has to stay unsigned all the way.
    BrushRecord owner65535 = cube();
    owner65535.ownerEntity = 65535;

    // A flag other than 0 or 1 makes the origin drop out of the map. The coordinates are set to
    // values other than zero so that the finding can be seen to print the origin that is lost: 128
    // -64 0, with Z left at its default.
    EntityRecord origin2 = light();
    origin2.originFlag = 2;
    origin2.originX = 128;
    origin2.originY = -64;
    // Copies the record above with its coordinates, so the two differ in the flag alone. 255 is
    // the top of a byte and checks that the flag is printed as a number in full.
    EntityRecord origin255 = origin2;
    origin255.originFlag = 255;
    // The same coordinates with flag 1 give no finding. This proves that the two reports beside it
    // come from the flag and not from the origin.
    EntityRecord origin1 = origin2;
    origin1.originFlag = 1;
    // Lines a compiler reads exactly as meant, and lines it refuses.
    EntityRecord freeForm =
        entity({"classname light", "message hello", R"("wait""2")", R"("delay" "1" // lamp)", "// a note", "   "});
    // Several pairs on a line, a line end between pairs, a key with blanks
    // at its ends, the escapes the compiler knows.
    EntityRecord manyPairs =
        entity({R"("classname" "light" "light" "250")", "wait \"2\" delay \"1\"", "\"style\" \"1\"\n\"speed\" \"2\"",
                R"("classname " "light")", R"("message" "The\nHall\t\\\x41\'\r\b\0")"});
    EntityRecord refused =
        entity({R"("classname" "light")", R"("a" "b" "c")", R"("lone")", "{", "}", R"("message" "say "hi"")"});
    EntityRecord lineEndInPair =
        entity({R"("classname" "light")", "\"light\"\n\"250\"", R"("x" // "y")", std::string_view("\"a\" \"b\"\0", 8)});
    // What the compiler takes but warns about, or passes on for the game to misread.
    EntityRecord misread = entity({R"("classname" "light")", R"("wad" "c:\quake\gfx.wad")", R"("a" "b\")",
                                   R"("message" "say \"hi\" now")", "netname caf\xE9", R"(noise a"b)"});
    EntityRecord unquotedNumbers = entity({"classname info_null", "light 200", R"("speed" -1.5)", "angle e5"});
    EntityRecord longKeys = entity({R"("classname" "info_null")", R"("abcdefghijklmnopqrstuvwxyz0123" "1")",
                                    R"("abcdefghijklmnopqrstuvwxyz01234" "1")",
                                    R"(" abcdefghijklmnopqrstuvwxyz0123 " "")", R"("target" "}")"});
    // The value's closing quote is left out; the parenthesis and quote that follow end the raw
    // string and are not part of the key line. A single finding is expected: the text "t1" must
    // not also be looked up as a target, since where the value ends is unknown.
    EntityRecord unclosed = entity({R"("classname" "light")", R"("target" "t1)"});
    // Used both as an ordinary entity and as the first one of a level, where a further line about
    // the world is expected. The empty second key line must give no finding but must still be
    // counted, as nothing else here shows whether blank lines are skipped quietly.
    EntityRecord noClass = entity({R"("light" "300")", "", R"("target" "t1")"});
    EntityRecord lateClass = entity({R"("classname" "light")", R"("classname" "info_null")"});
    // The origin is in the record's own fields, with flag 1 so that it counts. It becomes a
    // finding as soon as the door owns a brush, because the brush would then be moved by these
    // three numbers, which the expected line prints.
    EntityRecord doorAt = withOrigin(entity({R"("classname" "func_door")"}), 1, {1656, 1768, -184});
    // Fills index 2 in the origin case and owns no brush there, so the owners run 0, 1, 3, 4 and
    // on. The next finding must then name t.k_e:4, which fails if entities without brushes are
    // skipped in the numbering.
    EntityRecord info = entity({R"("classname" "info_null")"});
    // Here the origin comes as a key line and the record's own origin fields are left alone. The
    // expected text differs for that reason: it says that the brushes move by the "origin" key
    // instead of printing three coordinates.
    EntityRecord doorKeyOrigin = entity({R"("classname" "func_door")", R"("origin" "8 8 8")"});
    // One brush more than the 651 that the finding names as the limit. The parentheses matter:
    // they ask for a count and a value to repeat. The case of full tables builds its own 651, so
    // both sides of the limit are tested.
    const std::vector<BrushRecord> manyBrushes(652, cube());
    // Takes a view and not a C string, so that a case can pass a name with a NUL inside by giving
    // its length, as the one with "a", NUL and "b" does.
    const auto named = [](std::string_view name) {
        BrushRecord brush = cube();
        brush.texture = texture(name);
        return brush;
    };
    // The rounding collapse: corners 3 and 4 land on one integer point.
    BrushRecord collapsed = cube(1, 4000, 4000);
    // The highest corner comes to 14486, which is 5486 above this centre. That explains the third
    // expected line, about the soft bounds, beside the two about the broken faces.
    collapsed.centerZ = 9000;
    // The X half-extent of 1 puts corners 3 and 4 a mere 2 units apart, and it takes this
    // particular turn for them to round to one point. Changing an angle, even slightly, can part
    // them again and empty the case of its meaning.
    collapsed.angleX = real6(33);
    collapsed.angleY = real6(7.5);
    collapsed.angleZ = real6(45);
    // Stands at record 1 but belongs to entity 1, while the plain one at record 2 belongs to the
    // world. The world's brushes are written first, so the conversion stops at record 2, and this
    // one is reported as the error that would come next.
    BrushRecord hugeInDoor = hugeAngle;
    hugeInDoor.ownerEntity = 1;
    // Works on its own copy of the brush and returns that, so one shared record can appear several
    // times in a case under different owners. The owner is a 0-based index and is not checked
    // here; a case may pass one past the last entity on purpose, as the one with owner 5 does.
    const auto ownedBy = [](BrushRecord brush, std::uint16_t owner) {
        brush.ownerEntity = owner;
        return brush;
    };
    // One entity more than the 101 a level holds. The case of full tables takes the first 101 of
    // them, so both sides of the limit come from this one list.
    std::vector<EntityRecord> manyEntities(102, light());
    // Without this the first entity would be a light, and both cases about the tables would also
    // report that the first entity is not "worldspawn".
    manyEntities[0] = world();

    // The expected lines are compared as a whole list, so their order is part of each case: lines
    // about brushes before lines about entities, each group by rising record number. A record with
    // several findings lists them in the order the check makes them, which a new finding must fit
    // into.
    return {
        {"sound", {cube(), turned, wideTilted, ownedByLight}, {world(), door()}, {}},
        // The editor's world ends at -32768; its game's soft bounds are -4096..4096.
        {"corners at the editor's bounds",
         {atTop,
          [] {
              // A lambda called on the spot lets a case change one field of a cube in the middle
              // of the table, without another named record above.
              BrushRecord b = cube();
              // The sum is 4080 + 16 = 4096. The bound itself still counts as inside, so no
              // expected line names t.k_b:2.
              b.centerX = 4080;  // reaches 4096
              return b;
          }(),
          [] {
              BrushRecord b = cube();
              // One unit further out than the bound allows: -4081 - 16 = -4097. Together with the
              // brush before it this fixes the limit to the unit, on both its sides.
              b.centerY = -4081;  // reaches -4097
              return b;
          }()},
         {world()},
         {"t.k_b:1: corners 5, 6, 7 and 8 lie at -32768, on the editor's world bound: the editor cuts those faces away "
          "and drops the brush (\"Brush is incomplete\"); a map compiler builds it",
          "t.k_b:3: the box reaches -4097, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it"}},
        // Two negative half-extents turn the box around; it stays a box.
        {"two negative half-extents", {cube(-16, -16, 16), cube(16, -8, -4), cube(-1, 8, -2)}, {world()}, {}},
        {"unrotated boxes reach the whole range",
         {cube(32767, 1, 1), cube(-1, 1, -32767)},
         {world()},
         {"t.k_b:1: the box reaches -32767, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it",
          "t.k_b:2: the box reaches -32767, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it"}},
        {"entities past the soft bounds",
         {cube()},
         {world(), withOrigin(light(), 1, {4096, -4096, 0}), withOrigin(light(), 1, {0, 4097, 0}),
          withOrigin(light(), 0, {0, 4097, 0})},
         {"t.k_e:3: the origin 0 4097 0 lies past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler takes it"}},
        // Alone a cube of half-extent 8000 and a slab of 28000 by 28000
        // compile; a cube of 8192 and a slab of 29000 by 29000 need more
        // surfaces than engines hold.
        {"boxes too large to compile",
         {cube(8000, 8000, 8000), cube(8192, 8192, 8192), cube(14000, 14000, 8), cube(14500, -14500, -8)},
         {world()},
         {"t.k_b:1: the box reaches -8000, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it",
          "t.k_b:2: a box so large that a map compiler cuts its faces into about 32856 surfaces: above 32768 it warns "
          "that the game's engines may not hold them (\"requires unsigned marksurfaces\"), and far larger boxes take "
          "it minutes",
          "t.k_b:2: the box reaches -8192, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it",
          "t.k_b:3: the box reaches -14000, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it",
          "t.k_b:4: a box so large that a map compiler cuts its faces into about 34320 surfaces: above 32768 it warns "
          "that the game's engines may not hold them (\"requires unsigned marksurfaces\"), and far larger boxes take "
          "it minutes",
          "t.k_b:4: the box reaches -14500, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it"}},
        {"empty texture",
         {cube(),
          [] {
              // Placed second, behind a sound cube, so that the expected record number 2 also
              // shows that the sound brush was counted.
              BrushRecord b = cube();
              b.texture = texture("");
              return b;
          }()},
         {world()},
         {"t.k_b:2: empty texture name: a map compiler stops at this brush's face lines, and the editor does not open "
          "the map"}},
        {"texture lengths",
         {[] {
              BrushRecord b = cube();
              // Exactly 15 bytes, the longest name that gives no finding. The next two have 16 and
              // 17, and their lines print the length, so a count that is off by one shows up
              // either as an extra line or as a wrong number.
              b.texture = texture("fifteen_bytes_x");
              return b;
          }(),
          [] {
              BrushRecord b = cube();
              b.texture = texture("sixteen_bytes_xy");
              return b;
          }(),
          [] {
              BrushRecord b = cube();
              b.texture = texture("seventeen_bytes_x");
              return b;
          }()},
         {world()},
         {"t.k_b:2: texture name of 16 bytes: a compiler's texture table holds 15 at most",
          "t.k_b:3: texture name of 17 bytes: a compiler's texture table holds 15 at most"}},
        {"flat boxes",
         {cube(16, 0, 16), cube(0, 8, 0)},
         {world()},
         {"t.k_b:1: half-extent Y is 0: a flat box, whose planes have no normal; a map compiler warns and may run for "
          "minutes; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it",
          "t.k_b:2: half-extents X and Z are 0: a flat box, whose planes have no normal; a map compiler warns and may "
          "run for minutes; the editor drops the brush (\"Brush is incomplete\"), and a map saved from the editor "
          "loses it"}},
        {"inside out",
         {cube(16, 16, -16), cube(-1, -2, -3)},
         {world()},
         {"t.k_b:1: negative half-extent Z: the box is turned inside out, its planes face inward; a map compiler "
          "mangles it; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it",
          "t.k_b:2: negative half-extents X, Y and Z: the box is turned inside out, its planes face inward; a map "
          "compiler mangles it; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses "
          "it"}},
        {"flat and inside out",
         {cube(0, -8, 8)},
         {world()},
         {"t.k_b:1: half-extent X is 0: a flat box, whose planes have no normal; a map compiler warns and may run for "
          "minutes; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it",
          "t.k_b:1: negative half-extent Y: the box is turned inside out, its planes face inward; a map compiler "
          "mangles it; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it"}},
        {"centre carries corners past the range",
         {pastTop, pastBottom},
         {world()},
         {"t.k_b:1: corners 2, 3, 6 and 7 wrap past the 16-bit range: the box is written inside out across the world; "
          "the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it",
          "t.k_b:2: corners 3, 4, 7 and 8 wrap past the 16-bit range: the box is written inside out across the world; "
          "the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it"}},
        {"a turn carries corners past the range",
         {wideTurned},
         {world()},
         {"t.k_b:1: corners 1, 2, 3, 4, 5, 6, 7 and 8 wrap past the 16-bit range: the box is written inside out across "
          "the world; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it"}},
        {"a half-extent of -32768",
         {fullX},
         {world()},
         {"t.k_b:1: corners 1, 4, 5 and 8 wrap past the 16-bit range: the box is written inside out across the world; "
          "the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it"}},
        // The check goes on after the brush that would end the conversion.
        {"angle beyond the sine",
         {hugeAngle, cube(16, 16, 0)},
         {world()},
         {"t.k_b:1: an angle too large for its sine: the conversion stops at this brush with runtime error 207",
          "t.k_b:2: half-extent Z is 0: a flat box, whose planes have no normal; a map compiler warns and may run for "
          "minutes; the editor drops the brush (\"Brush is empty\"), and a map saved from the editor loses it"}},
        // Nothing else of a brush that is left out reaches a compiler.
        {"owner not loaded",
         {unownedBlank, owner65535, ownedByLight},
         {world(), door()},
         {"t.k_b:1: owned by entity index 2 (0-based), but the last entity loaded is index 1: the brush is left out of "
          "the map",
          "t.k_b:2: owned by entity index 65535 (0-based), but the last entity loaded is index 1: the brush is left "
          "out of the map"}},
        {"key lines the compiler reads as meant",
         {cube()},
         {world(), freeForm, manyPairs},
         {"t.k_e:3: key line 4 has the key \"classname \", with blanks at an end: a map compiler trims them, the "
          "editor keeps them and takes it for another key"}},
        {"key lines the compiler refuses",
         {cube()},
         {world(), refused},
         {"t.k_e:2: key lines 2, 3, 4, 5 and 6 are not \"key\" \"value\" pairs: a map compiler stops at this entity, "
          "and the editor does not open the map"}},
        // A value on the line after its key, or a comment in its place.
        {"a key whose value does not follow on its line",
         {cube()},
         {world(), lineEndInPair},
         {"t.k_e:2: key line 3 is not a \"key\" \"value\" pair for a map compiler: it stops at this entity; the "
          "editor reads the line",
          "t.k_e:2: key lines 2 and 4 are cut short for a map compiler (a NUL, or a key whose value is not on its "
          "line): it stops at this entity (\"Line is incomplete\"); the editor reads on"}},
        {"key lines the compiler warns about or the game misreads",
         {cube()},
         {world(), misread, longKeys, unquotedNumbers},
         {"t.k_e:2: key line 2 holds the escape \"\\q\": a map compiler warns (\"Unrecognised string escape\") and "
          "keeps the backslash; write \"/\" in paths",
          "t.k_e:2: key line 3 ends a quoted text with \\\": a map compiler warns (\"escaped double-quote at end of "
          "string\") and keeps the backslash; the editor reads the quote as escaped and reads on into the lines after "
          "it",
          "t.k_e:2: key line 4 holds \\\" inside a quoted text: a map compiler keeps both bytes, the game's entity "
          "reader ends the text at that quote, and the editor flags it (\"contains double quotation marks\")",
          "t.k_e:2: key line 5 holds byte 0xE9 outside quotes: a map compiler takes it for a blank and cuts the text "
          "beside it there; quote the text",
          "t.k_e:2: key line 6 has a double quote inside an unquoted text: a map compiler keeps it, the game cannot "
          "read the compiled map's entities, and the editor flags it (\"contains double quotation marks\")",
          "t.k_e:3: key line 3 has a key of 31 bytes: a map compiler warns (\"has long key\"), as the game's engines "
          "hold 30 at most",
          "t.k_e:3: key line 4 has the key \" abcdefghijklmnopqrstuvwxyz0123 \", with blanks at an end: a map compiler "
          "trims them, the editor keeps them and takes it for another key",
          "t.k_e:3: key line 4 gives \"abcdefghijklmnopqrstuvwxyz0123\" an empty value: the editor flags it (\"Empty "
          "property value\"); a map compiler takes it",
          "t.k_e:3: key line 5 has a value that starts with \"}\": the map compiles, but the game refuses it "
          "(\"closing brace without data\")",
          "t.k_e:3: \"target\" \"}\" is the \"targetname\" of no entity: the editor flags it (\"Missing entity link "
          "target\"), and in the game it triggers nothing",
          "t.k_e:4: key line 2 has the number 200 without quotes: a map compiler reads it, but the editor does not"
          " open the map (\"Expected string\"); quote it",
          "t.k_e:4: key line 3 has the number -1.5 without quotes: a map compiler reads it, but the editor does not"
          " open the map (\"Expected string\"); quote it"}},
        // The editor splits only at a space, tab, line feed or carriage return,
        // skips a lone "/", and pairs texts across the lines.
        {"key lines the editor reads otherwise than a compiler",
         {cube()},
         [] {
             // The world comes first, so the fourteen lines below land in entities 2 to 15: the
             // n-th line is reported under t.k_e:n+1. A line put in the middle renumbers all the
             // expected findings after it.
             std::vector<EntityRecord> entities{world()};
             // Views are spelled out for each element so that the list has one type and can hold a
             // NUL: the line with "light" and "200" is 13 bytes and the NUL makes it 14, the
             // length given by hand.
             for (const std::string_view line :
                  {std::string_view(R"("message" -)"), std::string_view(R"(. "x")"),
                   std::string_view("\"message\" \"x\"\xE9"), std::string_view("message {"),
                   std::string_view("message }"), std::string_view(R"("{" "x")"), std::string_view("m\xE9ssage cafe"),
                   std::string_view(R"("message" "x" /)"), std::string_view("\"light\" \"200\"\0", 14),
                   std::string_view(R"("message" /)"), std::string_view(R"(}x "1")"), std::string_view("message 5e+"),
                   std::string_view(R"("a" 5))"), std::string_view(R"("a" "b" /// c)")}) {
                 entities.push_back(entity({R"("classname" "info_null")", line}));
             }
             return entities;
         }(),
         {"t.k_e:2: key line 2 has the number - without quotes: a map compiler reads it, but the editor does not open "
          "the map (\"Expected string\"); quote it",
          "t.k_e:3: key line 2 has the number . without quotes: a map compiler reads it, but the editor does not open "
          "the map (\"Expected string\"); quote it",
          "t.k_e:4: key line 2 leaves the editor a key without a value (it reads every byte but a space, tab, line "
          "feed or carriage return as text, and skips a lone \"/\"): it does not open the map",
          "t.k_e:5: key line 2 has \"{\" outside quotes, where the editor wants a text: it does not open the map; "
          "quote the text",
          "t.k_e:6: key line 2 has \"}\" outside quotes, where the editor wants a text: it does not open the map; "
          "quote the text",
          "t.k_e:6: key line 2 has a value that starts with \"}\": the map compiles, but the game refuses it "
          "(\"closing brace without data\")",
          "t.k_e:7: key line 2 is not a \"key\" \"value\" pair for a map compiler: it stops at this entity; the editor "
          "reads the line",
          "t.k_e:8: key line 2 is not a \"key\" \"value\" pair for a map compiler: it stops at this entity; the editor "
          "reads the line",
          "t.k_e:9: key line 2 is not a \"key\" \"value\" pair for a map compiler: it stops at this entity; the editor "
          "reads the line",
          "t.k_e:10: key line 2 is cut short for a map compiler (a NUL, or a key whose value is not on its line): it "
          "stops at this entity (\"Line is incomplete\"), and the editor does not open the map",
          "t.k_e:11: key line 2 leaves the editor a key without a value (it reads every byte but a space, tab, line "
          "feed or carriage return as text, and skips a lone \"/\"): it does not open the map",
          "t.k_e:12: key line 2 has \"}\" outside quotes, where the editor wants a text: it does not open the map; "
          "quote the text",
          "t.k_e:13: key line 2 has the number 5e+ without quotes: a map compiler reads it, but the editor does not "
          "open the map (\"Expected string\"); quote it",
          "t.k_e:14: key line 2 has the number 5 without quotes: a map compiler reads it, but the editor does not open "
          "the map (\"Expected string\"); quote it",
          "t.k_e:14: key line 2 has \")\" outside quotes, where the editor wants a text: it does not open the map; "
          "quote the text",
          "t.k_e:15: key line 2 leaves the editor a key without a value (it reads every byte but a space, tab, line "
          "feed or carriage return as text, and skips a lone \"/\"): it does not open the map"}},
        {"an unclosed quote is named",
         {cube()},
         {world(), unclosed},
         {"t.k_e:2: key line 2 opens a quote that it does not close: a map compiler and the editor read on into the "
          "lines after it and mangle the entity"}},
        {"no classname",
         {cube()},
         {world(), noClass, lateClass},
         {"t.k_e:2: no \"classname\" key: a map compiler accepts the entity, the game drops it (\"No classname\"), and "
          "the editor flags it (\"Missing entity classname\")",
          "t.k_e:2: \"target\" \"t1\" is the \"targetname\" of no entity: the editor flags it (\"Missing entity link "
          "target\"), and in the game it triggers nothing",
          "t.k_e:3: key line 2 gives \"classname\" again: a map compiler keeps this last value, the editor the first "
          "(\"Ignoring duplicate entity property\"), so the game and the editor see different values"}},
        {"texture names the compiler reads as written",
         {named("a(b"), named("}x"), named("wo\x7Fod"), named("*water1"), named("+0lava"), named("+Jx"), named("+"),
          named("REGION"), named("regions"), named("origin1")},
         {world()},
         {}},
        {"paths and animation frames",
         {named("gfx/wall"), named("+kbutton"), named("gfx/+k"), named("a/."), named("a/..")},
         {world()},
         {"t.k_b:1: texture name \"gfx/wall\" has folders: a map compiler keeps only what follows the last \"/\" and "
          "reads \"wall\"",
          "t.k_b:2: texture name \"+kbutton\" is an animation frame other than +0..+9, +a..+j, +A..+J: a map compiler "
          "stops (\"Bad animating texture\")",
          "t.k_b:3: texture name \"gfx/+k\" has folders: a map compiler keeps only what follows the last \"/\" and "
          "reads \"+k\"",
          "t.k_b:3: texture name \"gfx/+k\" is an animation frame other than +0..+9, +a..+j, +A..+J: a map compiler "
          "stops (\"Bad animating texture\")",
          "t.k_b:4: texture name \"a/.\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:5: texture name \"a/..\" is a folder: a map compiler stops on it (\"Is a directory\")"}},
        // In writing order: the world's brushes first, then each entity's.
        {"names that change the compile",
         {ownedBy(named("origin"), 2), named("Origin"), ownedBy(named("origin"), 3), ownedBy(named("ORIGIN"), 3),
          ownedBy(named("region"), 1), named("myregion"), named("region"), named("antiregion"),
          ownedBy(named("antiregion"), 1), named("gfx/origin"), ownedBy(cube(), 4), ownedBy(named("origin"), 4)},
         {world(), door(), door(), door(), withOrigin(door(), 1, {8, 8, 8})},
         {"t.k_b:1: texture name \"origin\" makes an origin brush: a map compiler leaves it out of the model and gives "
          "the entity its centre as the origin, the point the entity turns about",
          "t.k_b:2: texture name \"Origin\" makes an origin brush, and this one is the world's: a map compiler leaves "
          "it out (\"Ignoring origin brush in worldspawn\")",
          "t.k_b:3: texture name \"origin\" makes an origin brush: a map compiler leaves it out of the model and gives "
          "the entity its centre as the origin, the point the entity turns about",
          "t.k_b:4: texture name \"ORIGIN\" makes an origin brush, but the entity has an origin already: a map "
          "compiler leaves it out (\"has multiple origin brushes\")",
          "t.k_b:5: texture name \"region\" ends in \"region\", but the brush is not the world's: a map compiler stops "
          "(\"isn't part of the world entity\")",
          "t.k_b:6: texture name \"myregion\" ends in \"region\": a map compiler compiles only what lies inside this "
          "box and leaves out every world brush and point entity outside it",
          "t.k_b:7: texture name \"region\" ends in \"region\", as the brush at t.k_b:6 does: a map compiler stops "
          "(\"Multiple region brushes\")",
          "t.k_b:8: texture name \"antiregion\" ends in \"antiregion\": a map compiler leaves out every world brush "
          "that touches this box and every point entity inside it",
          "t.k_b:9: texture name \"antiregion\" ends in \"antiregion\", but the brush is not the world's: a map "
          "compiler stops (\"isn't part of the world entity\")",
          "t.k_b:10: texture name \"gfx/origin\" has folders: a map compiler keeps only what follows the last \"/\" "
          "and reads \"origin\"",
          "t.k_b:12: texture name \"origin\" makes an origin brush, but the entity has an origin already: a map "
          "compiler leaves it out (\"has multiple origin brushes\")"}},
        {"texture names the compiler splits, shortens or cannot open",
         {named("wo od"), named("wo\xE9od"), named("wood\xE9"), named("\twood"), named("."), named(".."), named("gfx/"),
          named("//x"), named(";x"), named("\"x"), named(std::string_view("a\0b", 3)), named("a\nb"), named("  "),
          // The editor's blanks are only a space, a tab, a line feed and a carriage return.
          named("\xE9"), named("\x01\x0B"), named("wo\x01od"), named("\nwood"), named("\""),
          named("a\xE9"
                "b c"),
          named("\xE9 wood")},
         {world()},
         {"t.k_b:1: texture name holds byte 0x20 (a space): a map compiler splits the name there and stops at this "
          "brush's face lines, and the editor does not open the map",
          "t.k_b:2: texture name holds byte 0xE9: a map compiler splits the name there and stops at this brush's face "
          "lines; the editor reads the name whole",
          "t.k_b:3: texture name ends with byte 0xE9: a map compiler reads it as the shorter name \"wood\"",
          "t.k_b:4: texture name starts with byte 0x09 (a tab): a map compiler reads it as the shorter name \"wood\"",
          "t.k_b:5: texture name \".\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:6: texture name \"..\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:7: texture name \"gfx/\" is a folder: a map compiler stops on it (\"Is a directory\")",
          "t.k_b:8: texture name starts with \"//\": a map compiler reads a comment there and stops (\"Line is "
          "incomplete\"); the editor reads it as a name",
          "t.k_b:9: texture name starts with \";\": a map compiler reads a comment there and stops (\"Line is "
          "incomplete\"); the editor reads it as a name",
          "t.k_b:10: texture name starts with a double quote: a map compiler reads the rest of the line as the name "
          "and stops, and the editor does not open the map",
          "t.k_b:11: texture name holds byte 0x00: a map compiler stops at this brush's face lines",
          "t.k_b:12: texture name holds byte 0x0A: a map compiler stops at this brush's face lines, and the editor "
          "does not open the map",
          "t.k_b:13: texture name of white space only: a map compiler stops at this brush's face lines, and the editor "
          "does not open the map",
          "t.k_b:14: texture name of bytes a map compiler takes for blanks only: it stops at this brush's face lines; "
          "the "
          "editor reads it as a name",
          "t.k_b:15: texture name of bytes a map compiler takes for blanks only: it stops at this brush's face lines; "
          "the "
          "editor reads it as a name",
          "t.k_b:16: texture name holds byte 0x01: a map compiler splits the name there and stops at this brush's face "
          "lines; the editor reads the name whole",
          "t.k_b:17: texture name starts or ends with byte 0x0A: a map compiler stops at this brush's face lines; the "
          "editor takes it for a blank",
          "t.k_b:18: texture name is a lone double quote: a map compiler reads the rest of the line as the name and "
          "stops or crashes, and the editor takes the next face line's quote for its end and drops the brush (\"Brush "
          "is incomplete\")",
          "t.k_b:19: texture name holds byte 0x20 (a space): a map compiler splits the name there and stops at this "
          "brush's face lines, and the editor does not open the map",
          "t.k_b:20: texture name starts with byte 0xE9: a map compiler reads it as the shorter name \"wood\"",
          "t.k_b:20: texture name holds byte 0x20 (a space): the editor splits the name there and does not open the "
          "map"}},
        // The compiler drops the blanks at a name's ends and its folders
        // before it judges the name.
        {"names judged as the compiler reads them",
         {named(" origin"), named(" +kx"), named("region "), named("gfx/aaaaaaaaaaaa"), named("\taaaaaaaaaaaaaaa"),
          named(" aaaaaaaaaaaaaaaa")},
         {world()},
         {"t.k_b:1: texture name starts with byte 0x20 (a space): a map compiler reads it as the shorter name "
          "\"origin\"",
          "t.k_b:1: texture name \"origin\" makes an origin brush, and this one is the world's: a map compiler leaves "
          "it out (\"Ignoring origin brush in worldspawn\")",
          "t.k_b:2: texture name starts with byte 0x20 (a space): a map compiler reads it as the shorter name \"+kx\"",
          "t.k_b:2: texture name \"+kx\" is an animation frame other than +0..+9, +a..+j, +A..+J: a map compiler "
          "stops (\"Bad animating texture\")",
          "t.k_b:3: texture name ends with byte 0x20 (a space): a map compiler reads it as the shorter name \"region\"",
          "t.k_b:3: texture name \"region\" ends in \"region\": a map compiler compiles only what lies inside this "
          "box and leaves out every world brush and point entity outside it",
          "t.k_b:4: texture name \"gfx/aaaaaaaaaaaa\" has folders: a map compiler keeps only what follows the last "
          "\"/\" and reads \"aaaaaaaaaaaa\"",
          "t.k_b:5: texture name starts with byte 0x09 (a tab): a map compiler reads it as the shorter name "
          "\"aaaaaaaaaaaaaaa\"",
          "t.k_b:6: texture name starts with byte 0x20 (a space): a map compiler reads it as the shorter name "
          "\"aaaaaaaaaaaaaaaa\"",
          "t.k_b:6: texture name of 16 bytes: a compiler's texture table holds 15 at most"}},
        // Such a box is not a box to the compiler: it crunches a face away.
        {"the centre of the box on a face's plane",
         {[] {
             // A box only 2 units wide, so that rounding its corners to whole numbers moves them
             // by a large share of its size. On a bigger box the same shift would not bring a
             // face's plane back to the centre.
             BrushRecord b = cube(1, 1, 1);
             // The digits of these three angles are the test itself. They turn the box so that,
             // after rounding, the plane of face 2 passes through the box's centre, the limit
             // between facing out and facing in. The check must count that limit as facing in;
             // rounder angles need not land on it.
             b.angleX = real6(41.70215548589544);
             b.angleY = real6(29.204999980832074);
             b.angleZ = real6(17.975715078098368);
             return b;
         }()},
         {world()},
         {"t.k_b:1: face 2 (-Z) faces into the box after rounding: a map compiler mangles this brush, and the editor "
          "builds another shape or none"}},
        {"point entities that own brushes",
         {cube(), ownedBy(cube(), 1), ownedBy(cube(), 2), ownedBy(cube(), 2), ownedBy(cube(), 3)},
         {world(), light(), entity({R"("classname" "info_player_start")"}), door()},
         {"t.k_e:2: a point entity (\"light\") owns 1 brush: a map compiler builds it into a brush model that the game "
          "never shows, and the editor flags it (\"light contains brushes\")",
          "t.k_e:3: a point entity (\"info_player_start\") owns 2 brushes: a map compiler builds them into a brush "
          "model that the game never shows, and the editor flags it (\"info_player_start contains brushes\")"}},
        {"faces that collapse after rounding",
         {collapsed},
         {world()},
         {"t.k_b:1: face 2 (-Z) has its three points on one line after rounding: a map compiler stops at this brush "
          "(\"Brush plane with no normal\"), and the editor leaves the face out (\"Brush has invalid face\")",
          "t.k_b:1: face 5 (+X) faces into the box after rounding: a map compiler mangles this brush, and the editor "
          "builds another shape or none",
          "t.k_b:1: the box reaches 14486, past -4096..4096: the editor flags it (\"Object is out of soft map "
          "bounds\"); a map compiler builds it"}},
        // The conversion writes entity 0's brushes first: it stops at record 2.
        {"the 207 brush in writing order",
         {hugeInDoor, hugeAngle, ownedBy(hugeAngle, 5)},
         {world(), doorAt},
         {"t.k_b:1: an angle too large for its sine: runtime error 207 here too, once the brush at t.k_b:2 is fixed",
          "t.k_b:2: an angle too large for its sine: the conversion stops at this brush with runtime error 207",
          "t.k_b:3: owned by entity index 5 (0-based), but the last entity loaded is index 1: the brush is left out of "
          "the map",
          "t.k_e:2: owns 1 brush and has an origin: compilers and engines move its brushes by 1656 1768 -184, away "
          "from where the level places them"}},
        // Merged into the world, or at 0 0 0, nothing moves.
        {"brush entities with an origin",
         {cube(), ownedBy(cube(), 1), ownedBy(cube(), 1), ownedBy(cube(), 3), ownedBy(cube(), 4), ownedBy(cube(), 5),
          ownedBy(cube(), 6), ownedBy(cube(), 7)},
         {withOrigin(world(), 1, {5, 5, 5}), doorAt, info, doorKeyOrigin,
          withOrigin(entity({R"("classname" "func_group")"}), 1, {64, 0, 0}),
          entity({R"("classname" "FUNC_DETAIL")", R"("origin" "64 0 0")"}), withOrigin(door(), 1, {0, 0, 0}),
          entity({R"("classname" "func_door")", R"("origin" "0 -0 0.0")"})},
         {"t.k_e:2: owns 2 brushes and has an origin: compilers and engines move its brushes by 1656 1768 -184, away "
          "from where the level places them",
          "t.k_e:4: owns 1 brush and has an origin: compilers and engines move its brushes by its \"origin\" key, away "
          "from where the level places them"}},
        {"first entity not the world",
         {cube()},
         {light(), world()},
         {"t.k_e:1: the first entity is \"light\", not \"worldspawn\": a map compiler builds the world from the first "
          "entity"}},
        {"first entity without classname",
         {cube()},
         {noClass, world()},
         {"t.k_e:1: no \"classname\" key: a map compiler accepts the entity, the game drops it (\"No classname\"), and "
          "the editor flags it (\"Missing entity classname\")",
          "t.k_e:1: the first entity is not \"worldspawn\": a map compiler builds the world from the first entity",
          "t.k_e:1: \"target\" \"t1\" is the \"targetname\" of no entity: the editor flags it (\"Missing entity link "
          "target\"), and in the game it triggers nothing"}},
        {"origin flags",
         {cube()},
         {world(), origin1, origin2, origin255},
         {"t.k_e:3: originFlag 2, not 0 or 1: the origin 128 -64 0 is left out of the map",
          "t.k_e:4: originFlag 255, not 0 or 1: the origin 128 -64 0 is left out of the map"}},
        {"full tables",
         std::vector<BrushRecord>(651, cube()),
         std::vector<EntityRecord>(manyEntities.begin(), manyEntities.begin() + 101),
         {}},
        {"beyond the tables",
         manyBrushes,
         manyEntities,
         {"t.k_b:652: 652 brushes, more than the 651 a level holds: a program that keeps to the level format's tables "
          "cannot load this level",
          "t.k_e:102: 102 entities, more than the 101 a level holds: a program that keeps to the level format's tables "
          "cannot load this level"}},
    };
}

// Runs the table row by row. The trace adds the case's name to a failure, and the comparison does
// not end the test, so one run shows each row that differs.
TEST(CheckLevel, FindsWhatACompilerRefusesOrTheConversionDrops) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Compares the whole list of lines, which catches a finding too many as well as one
        // missing, in the wrong order or worded otherwise. The messages are therefore fixed to the
        // letter, and changing one in the check means changing it here.
        EXPECT_EQ(lines(LevelData{c.brushes, c.entities}), c.expected);
    }
}

// The wrap cases above stand for what the converter really writes.
// An editor's definitions: declarations over several lines, base classes,
// a description after the name.
constexpr std::string_view Definitions = R"(
@BaseClass = Light [ light(integer) ]
@PointClass base(Light) size(-8 -8 -8, 8 8 8)
  color(255 255 40) = my_lamp : "A lamp" [ style(integer) ]
@SolidClass = func_door : "Door" []
@solidclass base(Targetname)= func_plat[]
@PointClass = info_player_start : "Player 1 start" []
)";

// Reads the classnames out of a definitions text and then hands them to the check, which uses them
// in place of its own judgement of what is a point entity and what is a brush entity.
TEST(CheckLevel, TheDesignersDefinitionsTellTheClassnames) {
    // The second argument is the name by which the findings call the definitions; it comes back in
    // the lines below as "not in my.fgd".
    const EntityClasses classes = entityClasses(Definitions, "my.fgd");
    // The names come back sorted, not in the order of the text, where my_lamp stands first. The
    // base class Light is not among them, as it declares no entity that can be placed, and my_lamp
    // is found although its "=" is on the line after the keyword.
    EXPECT_EQ(classes.point, (std::vector<std::string>{"info_player_start", "my_lamp"}));
    // func_plat is declared with a lower-case keyword and no blank before its "=" or its brackets,
    // and must be found all the same.
    EXPECT_EQ(classes.solid, (std::vector<std::string>{"func_door", "func_plat"}));
    // A lamp that owns a brush is a point entity by the definitions; a light
    // is unknown to them, and so neither; func_wall, not defined, owns none.
    BrushRecord owned = cube();
    // Index 1 is the my_lamp entity of the level below. Nothing in that classname tells that it is
    // a point entity; the finding can come from the definitions alone.
    owned.ownerEntity = 1;
    // The plain cube keeps the world from being empty. func_plat, at index 3, is given no brush,
    // which is a finding because the definitions list it as a brush entity.
    const LevelData level{{cube(), owned},
                          {world(), entity({R"("classname" "my_lamp")"}), light(),
                           entity({R"("classname" "func_plat")"}), entity({R"("classname" "func_wall")"})}};
    std::vector<std::string> found;
    // The loop is written out because lines() passes no definitions. The check takes them by
    // pointer, so classes has to live until it returns.
    for (const Finding& finding : checkLevel(level, {"t.k_b", "t.k_e"}, &classes)) {
        found.push_back(findingLine(finding));
    }
    // One line for each of the five entities, in their order. The light is reported as unknown and
    // for nothing else, and so is func_wall: without a definition the check does not say that a
    // brush entity owns no brush. The world is not exempt and is looked up like the others.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "t.k_e:1: classname \"worldspawn\" is not in my.fgd: the editor shows the entity as unknown"
                         " (\"Missing entity definition\"); a map compiler takes it",
                         "t.k_e:2: a point entity (\"my_lamp\") owns 1 brush: a map compiler builds it into a brush"
                         " model that the game never shows, and the editor flags it (\"my_lamp contains brushes\")",
                         "t.k_e:3: classname \"light\" is not in my.fgd: the editor shows the entity as unknown"
                         " (\"Missing entity definition\"); a map compiler takes it",
                         "t.k_e:4: a brush entity (\"func_plat\") owns no brush: the editor flags it (\"Empty brush"
                         " entity\"); a map compiler takes it as a point",
                         "t.k_e:5: classname \"func_wall\" is not in my.fgd: the editor shows the entity as unknown"
                         " (\"Missing entity definition\"); a map compiler takes it"}));
}

// Ties the wrap findings to the corners that boxCorners computes: if its arithmetic changes, this
// test fails even where the wording of the findings still holds. Corner numbers in findings count
// from 1, so index 1 here is corner 2 there.
TEST(CheckLevel, WrappedCornersAreTheOnesTheConverterWrites) {
    // Differs from the table's record in its half-extent Z of 0, which makes the expected Z plain
    // 0.
    BrushRecord wideTurned = cube(30000, 30000, 0);
    wideTurned.angleZ = real6(45);
    // Before the turn this corner is at 30000 30000. At 45 degrees its X parts cancel to 0 and its
    // Y parts add up to 42426, and 42426 - 65536 = -23110.
    EXPECT_EQ(boxCorners(wideTurned)[1], (Point{0, -23110, 0}));  // 42426 taken modulo 65536
    BrushRecord pastTop = cube(1, 1, 1);
    pastTop.centerX = 32767;
    // X is 32767 + 1 = 32768, which wraps to -32768; Y and Z keep their half-extent of 1. A box
    // meant to be 2 units wide so reaches across the whole range.
    EXPECT_EQ(boxCorners(pastTop)[1], (Point{-32768, 1, 1}));
    // Corner 1 takes X with its sign turned: -(-32768) is 32768 and wraps back to -32768, the same
    // X as on the opposite side. Y and Z are taken as given, which is why Y stays at -16.
    EXPECT_EQ(boxCorners(cube(-32768, -16, 16))[0], (Point{-32768, -16, 16}));
}

// Guards against false alarms on a whole level rather than a single changed record. If a new rule
// in the check makes this fail, either the rule is too strict or the example itself needs
// changing.
TEST(CheckLevel, TheShippedExampleIsSound) {
    const ExampleLevel example = exampleLevel();
    EXPECT_EQ(lines(LevelData{example.brushes, example.entities}), std::vector<std::string>{});
}

// Covers the three forms of a count, none, one and many, for the findings, and one and many for
// brushes and entities. The name is printed as given, folder included.
TEST(CheckLevel, SummaryCountsFindingsBrushesAndEntities) {
    // Zero findings are written as "no findings" and not as "0 findings".
    EXPECT_EQ(summaryLine("e1m1", 0, 10, 4), "e1m1: no findings in 10 brushes and 4 entities");
    // Each noun follows its own number, so all three turn singular here.
    EXPECT_EQ(summaryLine("maps/e1m1", 1, 1, 1), "maps/e1m1: 1 finding in 1 brush and 1 entity");
    // 65536 is one more than a 16-bit count can hold and would come out as 0 if the number were
    // cut down on its way into the line.
    EXPECT_EQ(summaryLine("x", 12, 65536, 101), "x: 12 findings in 65536 brushes and 101 entities");
}

}  // namespace
}  // namespace tamro::test
