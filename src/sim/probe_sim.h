#pragma once
// The search's view of a chamber in play: a copyable snapshot that takes
// keys and steps one tick at a time through the real simulation (a Sim,
// sim/run.h; copying one copies its World).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chambers/chamber_def.h"

namespace vt {

class ProbeSim {
 public:
  struct Subject {
    double x = 0, y = 0, vx = 0, vy = 0;
    bool grounded = false;
  };
  // A body other than the Subject.
  struct Thing {
    int index = 0;  // stable for the life of the chamber
    std::string kind;
    double x = 0, y = 0, w = 0, h = 0;
    bool loose = false;  // a body the Subject could lift (not a platform)
  };

  static std::optional<ProbeSim> make(const ChamberDef& def, const std::string& campaign, int number);

  ProbeSim(const ProbeSim& o);
  ProbeSim& operator=(const ProbeSim& o);
  ProbeSim(ProbeSim&&) noexcept;
  ProbeSim& operator=(ProbeSim&&) noexcept;
  ~ProbeSim();

  // One tick with Left/Right held as `horiz` says, and a tap of jump first.
  void tick(int horiz, bool jumpTap);
  bool won() const;
  bool dead() const;
  int ticks() const;
  Subject subject() const;
  std::vector<Thing> things() const;
  long long mechanismKey() const;  // doors, plates and glass, folded into one number
  // Every body but the Subject, position only, cheaply: fn(x, y).
  template <class F>
  void eachBodyAt(F&& fn) const {
    for (const auto& [x, y] : bodyPositions()) fn(x, y);
  }
  std::vector<std::pair<double, double>> bodyPositions() const;
  // Sets body `index` down at (x, y) at rest; false when it would overlap a wall.
  bool place(int index, double x, double y);

  // The middle of the exit (the start's position when the map has none).
  std::pair<double, double> exitCentre() const;
  int rows() const;
  int cols() const;
  bool solid(int c, int r) const;
  bool sees(double ax, double ay, double bx, double by) const;

 private:
  struct Impl;
  explicit ProbeSim(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vt
