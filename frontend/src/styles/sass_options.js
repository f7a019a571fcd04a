// How the stylesheets are compiled, by the build and by the style test alike. Bootstrap 5.3 and
// Font Awesome are written for @import and Sass's older functions; their deprecation notices
// (and those of the @import lines that bring them in) say nothing about our own rules.
export const sassOptions = {
  quietDeps: true,
  silenceDeprecations: ['import', 'global-builtin', 'color-functions', 'if-function'],
};
