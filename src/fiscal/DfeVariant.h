#pragma once

namespace kq::fiscal {

// The three fiscal web-service windows that share the settings pages: the NF-e correction letter, the MDF-e
// manifest and the CT-e disagreement.
enum class DfeVariant { CartaCorrecao, Manifesto, CTe };

}  // namespace kq::fiscal
