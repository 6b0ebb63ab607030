#pragma once

#include "Mesh.h"

#include <utility>
#include <vector>

// Shape helpers shared by the model builders.

// A smooth curve through (t, value) keys (t rising from 0 to 1), cosine-eased between keys.
std::function<double(double)> Curve(std::vector<std::pair<double, double>> keys);

// A body swept along +y from y0 to y1: elliptic sections of half width w(t) and half height h(t), lifted by z(t),
// shifted sideways to x. Sections of zero size close the ends.
MeshPart Body(const std::string& name, const std::string& material, double x, double y0, double y1,
              const std::function<double(double)>& w, const std::function<double(double)>& h,
              const std::function<double(double)>& z, int around, int along);
// A wing swept along +x from x0 to x1: sections of half chord c(t) and half thickness th(t) centred at
// (y(t), z(t)); the tip closed.
MeshPart Wing(const std::string& name, const std::string& material, double x0, double x1,
              const std::function<double(double)>& c, const std::function<double(double)>& th,
              const std::function<double(double)>& y, const std::function<double(double)>& z, int around, int along);
// A fin standing along `up` from `root`: half chord c0 at the root to c1 at the tip, swept back by `sweep`.
MeshPart Fin(const std::string& name, const std::string& material, V3 root, V3 up, double height, double c0, double c1,
             double sweep, double thickness, int around);
// An engine bell facing -y with its mouth at `mouth`, radius r.
MeshPart Nozzle(const std::string& name, V3 mouth, double r, int around);
// A rod of radius r from a to b with closed ends.
MeshPart Rod(const std::string& name, const std::string& material, V3 a, V3 b, double r, int around);
// A ring round the y axis through `centre`: radius big, tube radius small.
MeshPart Torus(const std::string& name, const std::string& material, V3 centre, double big, double small, int around,
               int along);
// A creature's body along +y like Body, its surface roughened by noise (bump as a share of the size).
MeshPart Creature(const std::string& name, const std::string& material, double y0, double y1,
                  const std::function<double(double)>& w, const std::function<double(double)>& h,
                  const std::function<double(double)>& z, int around, int along, double bump, uint32_t seed,
                  double frequency);
