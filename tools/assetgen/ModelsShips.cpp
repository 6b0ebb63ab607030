/*
 * Builds each ship and the missile as a list of named parts, which are appended to a Mesh one by
 * one and returned in that order. Each part on the right-hand side is built once, pushed, and then
 * pushed again through MirrorX under its Left name. The Mammoth builds both sides in a loop and
 * adds the side suffix to the names afterwards. Profile curves are written as control-point lists
 * through the C alias, and Flat stands in where a profile stays constant along the part.
 */
#include "MeshShapes.h"
#include "ModelsBuild.h"

// The three fighters and the homing missile. Built nose +y, top +z; the engine glows of the game sit just
// behind the nozzle mouths placed here.

namespace
{
using C = std::vector<std::pair<double, double>>;

// Returns a profile function that ignores its argument, so every point along the part gets the
// same value, for example -50 for each Mammoth wing.
std::function<double(double)> Flat(double value)
{
    return [value](double) { return value; };
}
} // namespace

// Cheetah: a slim needle with swept wings, one main engine and two small side pods.
Mesh BuildLightFighter()
{
    Mesh mesh;
    mesh.push_back(Body("Fuselage", "CheetahHull", 0, -100, 140,
                        Curve(C{{0, 14}, {0.15, 22}, {0.5, 19}, {0.85, 9}, {1, 2}}),
                        Curve(C{{0, 12}, {0.3, 18}, {0.6, 15}, {1, 2}}), Curve(C{{0, 7}, {0.5, 5}, {1, 0}}), 20, 24));
    // The wing is built once on the right, then pushed as built and mirrored, so the two sides
    // cannot drift apart when its curves are edited.
    const MeshPart wing =
        Wing("WingRight", "CheetahHull", 10, 98, Curve(C{{0, 34}, {1, 9}}), Curve(C{{0, 5}, {1, 1.5}}),
             Curve(C{{0, -25}, {1, -70}}), Curve(C{{0, 4}, {1, 0}}), 12, 8);
    mesh.push_back(wing);
    mesh.push_back(MirrorX(wing, "WingLeft"));
    const MeshPart pod = Body("PodRight", "CheetahHull", 51, -88, -5, Curve(C{{0, 9}, {0.7, 9}, {1, 3}}),
                              Curve(C{{0, 9}, {0.7, 9}, {1, 3}}), Flat(9), 14, 8);
    mesh.push_back(pod);
    mesh.push_back(MirrorX(pod, "PodLeft"));
    // The nozzle's x of 51 matches the pod's x so it sits on the pod's axis; the mirrored copy
    // inherits the same match.
    const MeshPart pod_nozzle = Nozzle("PodNozzleRight", {51, -90, 9}, 8, 14);
    mesh.push_back(pod_nozzle);
    mesh.push_back(MirrorX(pod_nozzle, "PodNozzleLeft"));
    // The main nozzle sits at x 0, on the fuselage centreline.
    mesh.push_back(Nozzle("MainNozzle", {0, -107, 7}, 13, 18));
    mesh.push_back(Blob("Canopy", "Canopy", {0, 50, 18}, {9, 30, 9}, 14, 10, 0, 1, 1));
    mesh.push_back(Fin("Fin", "CheetahHull", {0, -70, 15}, {0, 0, 1}, 32, 20, 7, 22, 3, 10));
    return mesh;
}

// Blackbird: a wide, flat lifting body with a delta wing, twin engines and twin canted fins.
Mesh BuildMediumFighter()
{
    Mesh mesh;
    mesh.push_back(Body("Body", "BlackbirdHull", 0, -52, 100, Curve(C{{0, 30}, {0.3, 44}, {0.7, 24}, {1, 3}}),
                        Curve(C{{0, 18}, {0.3, 22}, {0.7, 13}, {1, 2}}), Curve(C{{0, 12}, {1, 6}}), 22, 20));
    const MeshPart engine = Body("EngineRight", "BlackbirdHull", 23, -57, 25, Curve(C{{0, 13}, {0.7, 13}, {1, 4}}),
                                 Curve(C{{0, 12}, {0.7, 12}, {1, 4}}), Flat(17), 14, 8);
    mesh.push_back(engine);
    mesh.push_back(MirrorX(engine, "EngineLeft"));
    const MeshPart nozzle = Nozzle("NozzleRight", {23, -59, 17}, 11, 14);
    mesh.push_back(nozzle);
    mesh.push_back(MirrorX(nozzle, "NozzleLeft"));
    const MeshPart wing =
        Wing("WingRight", "BlackbirdHull", 25, 88, Curve(C{{0, 40}, {1, 7}}), Curve(C{{0, 5}, {1, 1.5}}),
             Curve(C{{0, -10}, {1, -42}}), Curve(C{{0, 8}, {1, 4}}), 12, 8);
    mesh.push_back(wing);
    mesh.push_back(MirrorX(wing, "WingLeft"));
    // The x component of 0.35 in the up vector tilts the fin out from vertical, and the left fin
    // is mirrored from this one.
    const MeshPart fin = Fin("FinRight", "BlackbirdHull", {28, -38, 24}, {0.35, 0, 1}, 32, 16, 6, 16, 2.5, 10);
    mesh.push_back(fin);
    mesh.push_back(MirrorX(fin, "FinLeft"));
    mesh.push_back(Blob("Canopy", "Canopy", {0, 42, 28}, {11, 24, 9}, 14, 10, 0, 1, 1));
    return mesh;
}

// Mammoth: a bulky armoured brick with straight thick wings and four engines in a row.
Mesh BuildHeavyFighter()
{
    Mesh mesh;
    mesh.push_back(Body("Hull", "MammothHull", 0, -108, 128,
                        Curve(C{{0, 38}, {0.35, 48}, {0.75, 38}, {0.95, 18}, {1, 6}}),
                        Curve(C{{0, 28}, {0.4, 36}, {0.8, 24}, {1, 4}}), Curve(C{{0, 2}, {1, -2}}), 24, 24));
    // Side 0 builds the right-hand parts and side 1 the left-hand ones.
    for (int side = 0; side < 2; ++side)
    {
        // The engine bodies and the nozzles share these x offsets, which keeps each nozzle on its
        // engine's axis.
        const double inner = 30.3, outer = 84.5;
        MeshPart engine = Body("EngineInner", "MammothHull", inner, -112, -5, Curve(C{{0, 17}, {0.75, 17}, {1, 6}}),
                               Curve(C{{0, 17}, {0.75, 17}, {1, 6}}), Flat(0), 16, 8);
        MeshPart pod = Body("EngineOuter", "MammothHull", outer, -112, 5, Curve(C{{0, 13}, {0.75, 13}, {1, 5}}),
                            Curve(C{{0, 13}, {0.75, 13}, {1, 5}}), Flat(0), 14, 8);
        MeshPart bell_inner = Nozzle("NozzleInner", {inner, -116, 0}, 14, 16);
        MeshPart bell_outer = Nozzle("NozzleOuter", {outer, -116, 0}, 10, 14);
        MeshPart wing = Wing("Wing", "MammothHull", 40, 100, Curve(C{{0, 38}, {1, 28}}), Curve(C{{0, 9}, {1, 6}}),
                             Flat(-50), Flat(0), 12, 6);
        const char* suffix = side == 0 ? "Right" : "Left";
        // Side 1 mirrors each part but keeps its unsuffixed name, because the suffix is appended
        // below for both sides.
        for (MeshPart* part : {&engine, &pod, &bell_inner, &bell_outer, &wing})
            mesh.push_back(side == 0 ? *part : MirrorX(*part, part->name));
        // The 5 must equal the number of parts in the list above; if a part is added there without
        // changing it, the wrong parts get the suffix.
        for (size_t i = mesh.size() - 5; i < mesh.size(); ++i)
            mesh[i].name += suffix;
    }
    // Each gun is built on the right at x 22 and mirrored like the other paired parts.
    const MeshPart gun = Body("GunRight", "Nozzle", 22, 80, 142, Flat(4), Flat(4), Flat(-14), 8, 4);
    mesh.push_back(gun);
    mesh.push_back(MirrorX(gun, "GunLeft"));
    mesh.push_back(Blob("Canopy", "Canopy", {0, 62, 33}, {14, 28, 10}, 14, 10, 0, 1, 1));
    return mesh;
}

// The homing missile: a slim body, four fins and a nozzle at its tail.
Mesh BuildRocket()
{
    Mesh mesh;
    mesh.push_back(Body("Body", "RocketHull", 0, -50, 48, Curve(C{{0, 6}, {0.75, 6}, {1, 1}}),
                        Curve(C{{0, 6}, {0.75, 6}, {1, 1}}), Flat(0), 12, 10));
    // Each entry is both the fin's up direction and the direction it is offset from the body axis.
    const V3 ups[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const char* names[4] = {"FinRight", "FinLeft", "FinTop", "FinBottom"};
    for (int i = 0; i < 4; ++i)
        mesh.push_back(Fin(names[i], "RocketHull", ups[i] * 4 + V3{0, -38, 0}, ups[i], 12, 9, 4, 6, 1.2, 8));
    mesh.push_back(Nozzle("Nozzle", {0, -53, 0}, 5, 12));
    return mesh;
}
