#pragma once

// A simulation that gives its masses back when the test ends; the real ones never do.
template <class Model> class Disposed final : public Model {
  public:
    using Model::Model;
    ~Disposed() { this->dispose(); }
    Disposed(const Disposed&) = delete;
    Disposed& operator=(const Disposed&) = delete;
};
