/*
 * Hands each projectile to drawPlainProjectile; other calls keep FixedFunctionRenderer's
 * behaviour.
 */
#include "LiteralRenderer.h"

#include "support/PlainProjectile.h"

void LiteralRenderer::projectile(const Projectile& projectile) {
    drawPlainProjectile(projectile);
}
