export default {
  cy: {},
}
